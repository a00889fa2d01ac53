#pragma once

#include "shared/models/catalogue_records.h"
#include "shared/widgets/states/section_card.h"

#include <functional>

// One code preview of a product: title and subtitle, the drawing in a tinted box, the value as
// selectable text, copy and (when an address is given) print buttons, and the label settings.
class CodePreviewCard : public SectionCard {
    Q_OBJECT
public:
    struct Content {
        QString title;
        QString subtitle;
        QString value;
        ProductLabelSettingsEntity labelSettings;
        QWidget* preview = nullptr; // taken over
        std::function<void()> copy;
        std::function<void()> print; // empty: no print buttons
    };
    static constexpr int minWidth = 300;
    static constexpr int maxWidth = 420;

    explicit CodePreviewCard(Content content, QWidget* parent = nullptr);
};
