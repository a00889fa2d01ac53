#pragma once

#include "features/parties/presentation/party_form_page.h"

// Creates a supplier, or edits one: name, contact, phone, e-mail, address and notes. Online only.
// It checks no right itself: only links shown to users who manage suppliers lead here.
class SupplierFormPage : public PartyFormPage {
    Q_OBJECT
public:
    SupplierFormPage(const PageContext& context, std::optional<std::int64_t> id, QWidget* parent = nullptr);

protected:
    QCoro::Task<QStringList> fetchTexts(std::int64_t id) override;
    QCoro::Task<void> send(std::optional<std::int64_t> id, Json body) override;
};
