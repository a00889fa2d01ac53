/*
 * Checks a party's name, builds the JSON body to save from its form fields, and decides from the
 * load state and a running save whether a save may start.
 */
#include "shared/widgets/party_form_rules.h"

namespace kavo::partyform {

std::optional<QString> nameRule(const QString& text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("الاسم مطلوب");
    return std::nullopt;
}

Json buildPayload(const QList<std::pair<const char*, QString>>& fields)
{
    Json body = Json::object();
    for (const auto& [key, text] : fields)
        body[key] = text.trimmed().toStdString();
    return body;
}

bool saveAllowed(RecordLoad load, bool saving)
{
    if (saving)
        return false;
    // A pending or failed load refuses the save.
    return load == RecordLoad::none || load == RecordLoad::done;
}

} // namespace kavo::partyform
