#pragma once

#include "features/parties/presentation/party_form_page.h"

// Creates a client, or edits one: name, phone, e-mail, address and notes. Online only.
class ClientFormPage : public PartyFormPage {
    Q_OBJECT
public:
    ClientFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent = nullptr);

protected:
    bool allowed() const override;
    QString forbiddenText() const override;
    std::vector<IntroStat> stats() const override;
    QCoro::Task<QStringList> fetchTexts(std::int64_t id) override;
    QCoro::Task<void> send(std::optional<std::int64_t> id, Json body) override;
};
