/*
 * Builds the sign-in form and ties its fields to the session held by the auth controller. Input
 * passes through the rules in login_form.h, and when they accept it signIn() starts a login task.
 * The outcome returns as session state, which render() turns into the error box text and the
 * button's busy look; the messages under the fields come from validate() instead. Stored hints are
 * read asynchronously after construction and fill the code and the user name, but not the
 * password.
 */
#include "features/auth/presentation/login_page.h"

#include "features/auth/presentation/login_form.h"
#include "platform/ui/url_opener.h"
#include "shared/async/fire_and_forget.h"
#include "shared/config/build_config.h"
#include "shared/session/auth_controller.h"
#include "shared/storage/auth_storage.h"
#include "shared/theme/app_theme.h"
#include "shared/theme/icons.h"
#include "shared/widgets/busy_button.h"
#include "shared/widgets/controls.h"
#include "shared/widgets/labelled_field.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace kavo;

namespace {

// The gradient header at the top of the sign-in form.
class LoginHeader : public QWidget {
public:
    explicit LoginHeader(QWidget* parent) : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(24, 24, 24, 24);
        column->setSpacing(10);
        auto* icon = new QLabel(this);
        icon->setPixmap(iconPixmap(IconKind::analytics, theme::color(theme::colors::onBrand), 40, devicePixelRatioF()));
        column->addWidget(icon, 0, Qt::AlignLeading);
        column->addWidget(makeLabel(QStringLiteral("دخول النظام المحاسبي"), theme::TextRole::headlineSmall, 700,
                                    theme::color(theme::colors::onBrand), this));
        column->addWidget(makeLabel(QStringLiteral("تسجيل الدخول للوصول إلى لوحة التحكم والعملاء والمبيعات والمشتريات."),
                                    theme::TextRole::bodyMedium, 400, theme::withOpacity(theme::colors::onBrand, 0.7), this));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The gradient spans the current width from left to right, so it is built anew for each
        // paint and follows a resize.
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, theme::color(theme::colors::brand));
        g.setColorAt(1, theme::color(theme::colors::brandDeep));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(rect(), theme::radius::card, theme::radius::card);
    }
};

// A caption, the field with its icon at the start, and its message under it.
LabelledField* addField(QVBoxLayout* column, const QString& caption, IconKind icon, QWidget* parent)
{
    auto* field = LabelledField::lineEdit(caption, icon, parent);
    column->addWidget(field);
    column->addSpacing(6);
    return field;
}

} // namespace

LoginPage::LoginPage(const PageContext& context, QWidget* parent)
    : Page(context, parent), m_auth(context.container.read(authControllerProvider))
{
    setObjectName(QStringLiteral("loginPage"));
    auto* body = new QWidget;
    auto* outer = new QHBoxLayout(body);
    outer->setContentsMargins(20, 28, 20, 28);
    auto* content = new QWidget(body);
    content->setMaximumWidth(520);
    outer->addStretch(1);
    // The 1:4:1 stretch gives the form about two thirds of the width inside the margins, so 600 px
    // yields about 400, until the 520 px limit holds it and the sides take the rest.
    outer->addWidget(content, 4);
    outer->addStretch(1);

    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new LoginHeader(content));
    column->addSpacing(18);

    m_codeField = addField(column, QStringLiteral("الكود"), IconKind::pin, content);
    m_usernameField = addField(column, QStringLiteral("اسم المستخدم"), IconKind::person, content);
    m_passwordField = addField(column, QStringLiteral("كلمة المرور"), IconKind::lock, content);
    m_code = m_codeField->lineEdit();
    m_username = m_usernameField->lineEdit();
    m_password = m_passwordField->lineEdit();
    // Stops a fourth character at entry; codeError() still has to catch codes that are too short
    // or not made of digits.
    m_code->setMaxLength(3);
    m_code->setInputMethodHints(Qt::ImhPreferNumbers);
    m_code->setObjectName(QStringLiteral("loginCode"));
    m_username->setObjectName(QStringLiteral("loginUsername"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setObjectName(QStringLiteral("loginPassword"));

    m_errorBox = makeErrorBox(content);
    m_errorBox->setObjectName(QStringLiteral("loginError"));
    column->addWidget(m_errorBox);
    column->addSpacing(6);

    m_signIn = new BusyButton(QStringLiteral("تسجيل الدخول"), true, content);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    column->addWidget(m_signIn);

    m_signUp = makeOutlinedButton(QStringLiteral("إنشاء حساب"), content);
    m_signUp->setObjectName(QStringLiteral("signUpButton"));
    column->addWidget(m_signUp);
    column->addStretch(1);

    setBody(makeScrollPage(body));

    connect(m_code, &QLineEdit::textChanged, this, &LoginPage::onCodeChanged);
    connect(m_signIn, &QPushButton::clicked, this, &LoginPage::signIn);
    connect(m_signUp, &QPushButton::clicked, this, &LoginPage::openRegister);
    for (QLineEdit* field : {m_code, m_username, m_password})
        connect(field, &QLineEdit::returnPressed, this, &LoginPage::signIn);
    watch(m_auth);
    // render() uses m_errorBox and m_signIn, so both must exist by now.
    render();

    scheduleAfterCurrentEvent(this, [this] { restoreLoginHints(); });
}

QPushButton* LoginPage::signInButton() const { return m_signIn; }
QLabel* LoginPage::codeMessage() const { return m_codeField->message(); }
QLabel* LoginPage::usernameMessage() const { return m_usernameField->message(); }
QLabel* LoginPage::passwordMessage() const { return m_passwordField->message(); }

void LoginPage::restoreLoginHints()
{
    // The page can be destroyed while the read is pending. The QPointer then turns null, and the
    // check after co_await ends the task before it touches the fields.
    QPointer<LoginPage> self(this);
    fireAndForget(
        [](QPointer<LoginPage> page, AuthStorage& storage) -> QCoro::Task<void> {
            // The lambda takes its values as parameters because a coroutine keeps those in its own
            // frame, while captures would sit in a temporary closure that is gone once the calling
            // statement ends. The storage is a reference and must outlive the read.
            const LoginHints hints = co_await storage.readLoginHints();
            if (!page)
                co_return;
            // A missing hint counts as an empty string. Normalising first means that
            // onCodeChanged() finds nothing left to change.
            page->m_code->setText(login::normalizeCode(hints.code.value_or(QString())));
            page->m_username->setText(hints.username.value_or(QString()));
        }(self, container().read(authStorageProvider)),
        // Unreadable hints leave the fields as they are; the user types them again.
        [](std::exception_ptr) {});
}

void LoginPage::onCodeChanged(const QString& text)
{
    // setText() emits textChanged again and re-enters this slot. The nested call ends at once
    // because normalised text normalises to itself: "١٢" becomes "12", and the second pass finds
    // "12" equal. Without the comparison the slot would keep calling itself.
    const QString normalized = login::normalizeCode(text);
    if (normalized != text) {
        m_code->setText(normalized);
        m_code->setCursorPosition(static_cast<int>(normalized.size()));
    }
}

bool LoginPage::validate()
{
    // The three checks run before anything is returned, so one attempt shows the messages of all
    // the faulty fields together. A field that passes receives an empty optional, which clears the
    // message of an earlier attempt.
    const auto code = login::codeError(m_code->text());
    const auto username = login::usernameError(m_username->text());
    const auto password = login::passwordError(m_password->text());
    m_codeField->setMessage(code);
    m_usernameField->setMessage(username);
    m_passwordField->setMessage(password);
    return !code && !username && !password;
}

void LoginPage::signIn()
{
    // The button and the Enter key in the fields both lead here, so the status test keeps a second
    // login from starting while one is running. It comes first, which also leaves the field
    // messages alone during a submission.
    if (m_auth.state().status == SessionStatus::submitting || !validate())
        return;
    const login::Credentials c = login::credentialsFrom(m_code->text(), m_username->text(), m_password->text());
    // The session state reports the outcome; the route table reacts to it.
    fireAndForget([](AuthController& auth, login::Credentials c) -> QCoro::Task<void> {
        // The credentials are a by-value parameter, so they stay alive in the task while the login
        // is suspended, even if the page goes away. The controller is held by reference and must
        // outlive the task.
        co_await auth.login(c.code, c.username, c.password);
    }(m_auth, c));
}

void LoginPage::openRegister()
{
    if (!container().read(urlOpenerProvider).openExternal(build::signupPageUrl()))
        showSnackBar(QStringLiteral("تعذر فتح صفحة إنشاء الحساب."));
}

void LoginPage::render()
{
    const AuthState& s = m_auth.state();
    // A state without an error passes an empty string, so the text of an earlier failure does not
    // linger.
    setErrorBoxText(m_errorBox, s.errorMessage.value_or(QString()));
    m_signIn->setBusy(s.status == SessionStatus::submitting);
}
