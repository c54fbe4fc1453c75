#pragma once
#include "backup/Compaction.h"
#include <QDialog>
#include <array>
#include <optional>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace vk {

// "Veritabanı Bakım ve Onarımı": a maintenance start backs the data up and compacts
// the library database. Reached only through a restart, before anything opens the
// database; the program ends when the window closes.
class frmBakim : public QDialog {
    Q_OBJECT
public:
    explicit frmBakim(QWidget* parent = nullptr);

    std::array<QLabel*, 2> Label1{};
    std::array<QGroupBox*, 2> Frame1{};
    QProgressBar* pbarYedek = nullptr;
    QLabel* lblYedekBilgi = nullptr;
    QProgressBar* pbarBakim = nullptr;
    QLabel* lblBakimBilgi = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* btniptal = nullptr;

    void Form_Load();
    void Command1_Click();
    void btniptal_Click();
    void CompactDB(const QString& DBName);
    bool handleKey(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    static void stepBar(QProgressBar* bar);
    // Tells why a database that is in use, damaged or missing is not maintained.
    bool refused(const Compaction::HealthCheck& check);
    std::optional<Compaction::HealthCheck> m_checked; // what this run's backup found of the database

};

} // namespace vk
