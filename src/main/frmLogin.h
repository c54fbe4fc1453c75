#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;
class QGroupBox;
class QLabel;

namespace vk {

// The login: identifies the librarian once per run and fills the logged-in globals.
class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // Set true by the start-up before the window is shown; false after a successful login.
    bool formkapat = false;

    QLabel* picBanner = nullptr;
    QGroupBox* Frame1 = nullptr;   // "Giriş Bilgileriniz"
    QLineEdit* rumuzu = nullptr;   // login name
    QLineEdit* sifre = nullptr;    // password, shown as '*'
    QPushButton* cmdOK = nullptr;  // "Tamam" (Enter)
    QPushButton* cmdCancel = nullptr; // "İptal" (Esc)

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// The count of wrong logins still allowed before only administrators may log in,
// kept with a check copy; both are written together.
inline constexpr int kLoginFailureFull = 50;
QString loginFailureCounterName();   // md5Hex("Kütüphane"), under registryRoot + "\Settings"
QString loginFailureCopyName();      // "CLSID:{" + md5Hex("Kütüphane") + "}", under "Software\Register"
void writeLoginFailureCounter(int value);
// The counter as stored (0..50); a check copy that does not match gives -1.
int readLoginFailureCounter();

// The display label of a librarian: the full name cut to fit, then the login in parentheses.
QString userLabel(const QString& fullName, const QString& login);

} // namespace vk
