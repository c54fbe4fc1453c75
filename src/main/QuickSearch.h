#pragma once
#include <QObject>
#include <array>
#include <functional>

class QLineEdit;
class QRadioButton;
class QToolButton;
class QWidget;

namespace vk {

// The quick search under the tool-bar tabs: a scanned or typed book number, or
// member number, goes straight to the loan desk, already searched.
class QuickSearch : public QObject {
    Q_OBJECT
public:
    explicit QuickSearch(QWidget* parent);

    QWidget* box = nullptr;                  // holds the controls below
    QLineEdit* txtAra = nullptr;
    QToolButton* imgBul = nullptr;
    std::array<QRadioButton*, 2> optHizli{};  // 0 "Kitap" (chosen at start), 1 "Üye"

    static QString bookPrompt();    // "Kitap Numarasını Giriniz"
    static QString memberPrompt();  // "Üye Numarasını Giriniz"
    // The prompt of the chosen kind, and whether the box shows a prompt in grey.
    QString prompt() const;
    bool showsPrompt() const;

    void txtAra_GotFocus();
    void txtAra_LostFocus();
    void txtAra_KeyDown(int keyCode);
    void imgBul_Click();
    void optHizli_Click(int index);

    // Runs once the desk this box opened has closed (the main window shows what it wrote).
    std::function<void()> deskClosed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setGrey(bool grey);
};

} // namespace vk
