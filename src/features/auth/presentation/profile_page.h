#pragma once

#include "shared/widgets/page.h"

struct AppUser;
struct OfflineSyncState;
struct ServerCapabilities;

// The signed-in user's account: who they are, how broad their access is, what waits in the offline
// queue, their first permissions, quick links to the modules they may open here, and sign-out.
class ProfilePage : public Page {
    Q_OBJECT
public:
    explicit ProfilePage(const PageContext& context, QWidget* parent = nullptr);

protected:
    void render() override;

private:
    QWidget* syncStatusCard(const OfflineSyncState& queue);
    QWidget* quickLinksCard(const AppUser& user, const ServerCapabilities& capabilities);
    QWidget* signOutButton();
    void signOut();
};
