#pragma once

#include "shared/errors/error_text.h"
#include "shared/widgets/page.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>

#include <optional>

// The save of the employee forms: the saving flag on and the error cleared, the request, then the
// form closes on success or shows the failure's text; the flag goes off in every case while the
// form is still shown.
class PayrollFormPage : public Page {
    Q_OBJECT
public:
    using Page::Page;

protected:
    bool isSaving() const { return m_saving; }
    const QString& formError() const { return m_error; }
    void setFormError(QString text) { m_error = std::move(text); }

    template <class T>
    QCoro::Task<void> sendAndClose(QCoro::Task<T> request)
    {
        m_saving = true;
        m_error.clear();
        render();
        QPointer<PayrollFormPage> self(this);
        std::optional<QString> error;
        try {
            co_await std::move(request);
        } catch (...) {
            error = kavo::errorText(std::current_exception());
        }
        if (!self) // closed meanwhile: nothing changes
            co_return;
        m_saving = false;
        if (!error) {
            closePage();
            co_return;
        }
        m_error = *error;
        render();
    }

private:
    bool m_saving = false;
    QString m_error;
};
