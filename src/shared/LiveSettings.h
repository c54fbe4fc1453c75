#pragma once
#include <QDate>
#include <QString>
#include <array>

namespace vk {

// The program's current settings: what the settings panel shows, saved or not.
// The panel keeps this object up to date on every edit, and every other window
// reads it at the moment it needs a value. Start values are those of a new panel.
struct LiveSettings {
    std::array<QString, 11> txtAyar;   // 0..4 institution and staff, 5 loan days, 6 hidden, 7 late fee,
                                       // 8 book limit, 9 block limit, 10 VIP loan days
    QDate donemBaslangic;              // chkDtDonem(10)
    QDate donemBitis;                  // chkDtDonem(11)
    bool chkGecikme = false;
    bool chkAcilis = false;
    bool chkUpdate = false;
    bool chkKapat = false;
    int chkSinif = 1;                  // 0 unticked, 1 ticked, 2 greyed
    std::array<bool, 2> chkVip{};      // 0: no late fee for VIP, 1: no book limit for VIP
    bool chkBloke = false;
    bool chkBarkodKitap = false;
    bool chkBarkodUye = false;
    bool chkKayittar = false;
    bool chkSureUzat = false;
    bool chkOduncVerilmez = false;
    int cmbBuyukKucuk = 0;
    QString txtEk1;

    LiveSettings();
};

LiveSettings& liveSettings();
void resetLiveSettings();

// The letter-case mode of typed names, copied from the panel at every load and save.
inline quint8 textCaseMode = 0;

} // namespace vk
