#pragma once

#include "shared/widgets/page.h"

class AuthController;
class QLabel;
class QLineEdit;
class QPushButton;
class BusyButton;

// Sign-in with the three-digit login code, the user name and the password. It never navigates:
// the route table follows the session state.
class LoginPage : public Page {
    Q_OBJECT
public:
    explicit LoginPage(const PageContext& context, QWidget* parent = nullptr);

    QLineEdit* codeField() const { return m_code; }
    QLineEdit* usernameField() const { return m_username; }
    QLineEdit* passwordField() const { return m_password; }
    QPushButton* signInButton() const;
    QPushButton* signUpButton() const { return m_signUp; }
    // The message box of the last failed sign-in, and each field's message (hidden when none).
    QLabel* errorBox() const { return m_errorBox; }
    QLabel* codeMessage() const { return m_codeMessage; }
    QLabel* usernameMessage() const { return m_usernameMessage; }
    QLabel* passwordMessage() const { return m_passwordMessage; }

protected:
    // Follows the session: the last failure's message and the submitting state.
    void render() override;

private:
    void restoreLoginHints();
    void onCodeChanged(const QString& text);
    bool validate();
    void signIn();
    void openRegister();

    AuthController& m_auth;
    QLineEdit* m_code;
    QLineEdit* m_username;
    QLineEdit* m_password;
    QLabel* m_codeMessage;
    QLabel* m_usernameMessage;
    QLabel* m_passwordMessage;
    QLabel* m_errorBox;
    BusyButton* m_signIn;
    QPushButton* m_signUp;
};
