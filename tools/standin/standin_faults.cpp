/*
 * Turns fault rules between three forms, JSON objects, command-line text and RouteFault values,
 * and picks the rule that applies to a request. Both parsers check the path and kind before they
 * return a rule, and explain a refusal through the error string, which they write without testing
 * the pointer. FaultSettings::take walks the rules in list order, so a broad rule placed early
 * hides the narrower ones behind it. It also changes the list, because counted rules are used up
 * there.
 */
#include "standin_faults.h"

namespace kavo::standin {

namespace {

struct KindName {
    FaultKind kind;
    const char* name;
};

// These names are what rules use in JSON and on the command line, so changing one breaks existing
// rules. A FaultKind without a row here could be neither parsed nor written out.
constexpr KindName kKindNames[] = {
    {FaultKind::RouteMissing, "missing"}, {FaultKind::Status, "status"}, {FaultKind::Html500, "html500"},
    {FaultKind::Html200, "html200"},      {FaultKind::Slow, "slow"},     {FaultKind::Drop, "drop"},
    {FaultKind::LostAnswer, "lost"},      {FaultKind::NullData, "nulldata"},
};

// A missing key and a value that is not a string both give a null QString, so callers handle them
// just like an empty text.
QString text(const Json& object, const char* key)
{
    const Json* v = json::find(object, key);
    return v && v->is_string() ? QString::fromStdString(v->get<std::string>()) : QString();
}

} // namespace

QString faultKindName(FaultKind kind)
{
    for (const auto& k : kKindNames) {
        if (k.kind == kind)
            return QString::fromLatin1(k.name);
    }
    return QString();
}

std::optional<FaultKind> faultKindFromName(const QString& name)
{
    for (const auto& k : kKindNames) {
        if (name == QLatin1String(k.name))
            return k.kind;
    }
    return std::nullopt;
}

bool RouteFault::matches(const QString& requestMethod, const QString& route) const
{
    if (!method.isEmpty() && method.compare(requestMethod, Qt::CaseInsensitive) != 0)
        return false;
    if (path == QLatin1String("*"))
        return true;
    // Prefix match on everything before the star: "/sales*" catches "/sales" and "/sales/5", but
    // also "/salesmen".
    if (path.endsWith(QLatin1Char('*')))
        return route.startsWith(path.chopped(1));
    return route == path;
}

Json RouteFault::toJson() const
{
    Json out = Json::object();
    out["method"] = method.toStdString();
    out["path"] = path.toStdString();
    out["kind"] = faultKindName(kind).toStdString();
    out["status"] = status;
    out["message"] = message.toStdString();
    out["delay_ms"] = delayMs;
    out["times"] = times;
    return out;
}

std::optional<RouteFault> RouteFault::fromJson(const Json& object, QString* error)
{
    if (!object.is_object()) {
        *error = QStringLiteral("fault rule must be an object");
        return std::nullopt;
    }
    RouteFault f;
    f.method = text(object, "method").toUpper();
    f.path = text(object, "path");
    if (f.path.isEmpty() || (f.path != QLatin1String("*") && !f.path.startsWith(QLatin1Char('/')))) {
        *error = QStringLiteral("fault rule needs a path starting with / (or *)");
        return std::nullopt;
    }
    const auto kind = faultKindFromName(text(object, "kind"));
    if (!kind) {
        *error = QStringLiteral("unknown fault kind");
        return std::nullopt;
    }
    f.kind = *kind;
    f.message = text(object, "message");
    // An absent key takes the fallback and counts as success; a fraction, a string or a value out
    // of range fails the whole rule. The range is tested on the 64-bit value, before it is
    // narrowed to int.
    const auto readInt = [&](const char* key, int fallback, int low, int high, int* target) {
        const Json* v = json::find(object, key);
        if (!v) {
            *target = fallback;
            return true;
        }
        if (!v->is_number_integer() || v->get<std::int64_t>() < low || v->get<std::int64_t>() > high)
            return false;
        *target = static_cast<int>(v->get<std::int64_t>());
        return true;
    };
    if (!readInt("status", 422, 100, 599, &f.status) || !readInt("delay_ms", 0, 0, 600000, &f.delayMs)
        || !readInt("times", 0, 0, 1000000, &f.times)) {
        *error = QStringLiteral("status, delay_ms and times must be whole numbers in range");
        return std::nullopt;
    }
    return f;
}

std::optional<RouteFault> RouteFault::fromOption(const QString& text, QString* error)
{
    // The first "=" splits the text, so later ones stay in the message. "POST /sales=422:text"
    // gives method POST, path "/sales", status 422 and message "text".
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq <= 0) {
        *error = QStringLiteral("fault must look like \"[METHOD ]PATH=KIND[:ARG]\": ") + text;
        return std::nullopt;
    }
    RouteFault f;
    const QString target = text.left(eq).trimmed();
    const qsizetype space = target.indexOf(QLatin1Char(' '));
    f.method = space < 0 ? QString() : target.left(space).trimmed().toUpper();
    f.path = space < 0 ? target : target.mid(space + 1).trimmed();
    if (f.path != QLatin1String("*") && !f.path.startsWith(QLatin1Char('/'))) {
        *error = QStringLiteral("fault path must start with / (or be *): ") + text;
        return std::nullopt;
    }
    const QString action = text.mid(eq + 1).trimmed();
    const qsizetype colon = action.indexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? action : action.left(colon);
    const QString arg = colon < 0 ? QString() : action.mid(colon + 1);
    bool numeric = false;
    const int code = name.toInt(&numeric);
    // A bare number is short for the Status kind, with the argument as its message. Other names go
    // through the table.
    if (numeric) {
        if (code < 100 || code > 599) {
            *error = QStringLiteral("fault status out of range: ") + text;
            return std::nullopt;
        }
        f.kind = FaultKind::Status;
        f.status = code;
        f.message = arg;
        return f;
    }
    const auto kind = faultKindFromName(name);
    if (!kind) {
        *error = QStringLiteral("unknown fault kind: ") + text;
        return std::nullopt;
    }
    f.kind = *kind;
    if (!arg.isEmpty()) {
        // "status:text" keeps the default status 422 and takes the argument as message. For the
        // other kinds the argument is a delay, so "/dashboard=slow:3000" waits 3000 ms.
        if (f.kind == FaultKind::Status) {
            f.message = arg;
        } else {
            bool ok = false;
            f.delayMs = arg.toInt(&ok);
            if (!ok || f.delayMs < 0) {
                *error = QStringLiteral("fault delay must be milliseconds: ") + text;
                return std::nullopt;
            }
        }
    }
    return f;
}

std::optional<RouteFault> FaultSettings::take(const QString& method, const QString& route)
{
    for (qsizetype i = 0; i < rules.size(); ++i) {
        if (!rules[i].matches(method, route))
            continue;
        // Copied before the count changes, since removeAt() may destroy the rule. With times 2 the
        // second hit removes it; times 0 skips the countdown and the rule stays.
        RouteFault hit = rules[i];
        if (rules[i].times > 0 && --rules[i].times == 0)
            rules.removeAt(i);
        return hit;
    }
    return std::nullopt;
}

// The times values written here are the hits still left, as take() counts down in place; used-up
// rules no longer appear.
Json FaultSettings::toJson() const
{
    Json list = Json::array();
    for (const RouteFault& f : rules)
        list.push_back(f.toJson());
    Json out = Json::object();
    out["faults"] = list;
    out["delay_ms"] = delayMs;
    out["release_required"] = releaseRequired;
    return out;
}

} // namespace kavo::standin
