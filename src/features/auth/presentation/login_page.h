#pragma once

#include "shared/widgets/page.h"

class AuthController;
class QLabel;
class QLineEdit;
class QPushButton;
class BusyButton;
class LabelledField;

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
    QLabel* codeMessage() const;
    QLabel* usernameMessage() const;
    QLabel* passwordMessage() const;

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
    LabelledField* m_codeField;
    LabelledField* m_usernameField;
    LabelledField* m_passwordField;
    QLabel* m_errorBox;
    BusyButton* m_signIn;
    QPushButton* m_signUp;
};
