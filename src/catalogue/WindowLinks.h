#pragma once
#include <QString>
#include <functional>

namespace vk {

// What the catalogue's list windows ask of windows built elsewhere. The program
// connects these once at start-up; unset, the request does nothing.
struct WindowLinks {
    // Opens a title in the book entry window for editing (its kayitDuzenle true, kno the
    // title's id, frmTip as given, kayityukle, then shown modally); returns after it closes.
    static inline std::function<void(qint64 titleId, const QString& frmTip)> openBookEntry;
    // Opens the loan history window on a stored book barcode (its txtAra, btnGoster_Click),
    // with frmName the window it shows again when it closes; shown non-modally.
    static inline std::function<void(const QString& barcode, const QString& frmName)> openLoanHistory;
    // Shows or hides the main window.
    static inline std::function<void(bool visible)> showMainWindow;

    static void reset()
    {
        openBookEntry = nullptr;
        openLoanHistory = nullptr;
        showMainWindow = nullptr;
    }
};

} // namespace vk
