#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class Navigator;

// Where a barcode would be read with a camera. This desktop build has none: the page says so and
// closes without a code.
class BarcodeScannerPage : public QWidget {
    Q_OBJECT
public:
    explicit BarcodeScannerPage(Navigator& navigator, QWidget* parent = nullptr);
};

namespace kavo {
// Opens the scanner on top of the current screen and answers the scanned code; nothing when the
// user leaves without one or the code is blank.
QCoro::Task<std::optional<QString>> scanBarcode(Navigator& navigator);
} // namespace kavo
