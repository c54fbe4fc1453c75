#pragma once
#include <QImage>
#include <QRect>
#include <QString>
#include <array>
#include <vector>
#include "shared/PrintPreview.h"

namespace vk {

// The design choices of the ID card window that the page draws.
struct CardOptions {
    int design = 0;
    bool noBackground = false;  // "Kart arkaplanını kullanmayacağım"
    bool barcode = false;       // "Arka Yüze Üye Barkodu Yazdır"
    bool instructions = false;  // "Kartın Arkasına Talimatları Yaz"
    bool guides = false;        // "Klavuzlarını görüntüle"
    bool blankTemplate = false; // "Boş Şablon Yazdır"
    bool frontsOnly = false;    // "Sadece Ön Yüz"
    bool photo = false;         // "Üye Fotoğrafı Kullan"
    QString frontTitle;
    QString backText;
};

// One card of the list: a member's texts, barcode digits and photo, or a blank card.
struct CardData {
    bool blank = false;
    qint64 memberId = 0;          // the member whose card it is (0: a blank card)
    QString digits;               // 13 digits of the EAN-13 on the back; empty: the number is printed as text
    std::array<QString, 4> texts; // first name, surname, member number, class or group
    QImage photo;                 // empty when the member has none
};

// Where the parts of one card go, in twips from the page's top-left corner.
struct CardSlot {
    QRect front, back;            // back is empty in the fronts-only layout
    QRect title;
    std::array<QRect, 4> texts;
    QRect photo;
    QRect backText;
    QRect barcode;
    CardData card;
};

// Pages of ID cards: six rows to a page, a card's front and back side by side or
// two fronts to a row. A sample page shows every slot with the design's captions.
class CardSheet : public PageSource {
public:
    static constexpr int kPageWidth = 12096;
    static constexpr int kPageHeight = 15552;
    static constexpr int kRows = 6;

    CardSheet(CardOptions options, std::vector<CardData> cards, bool sample);

    int slotsPerPage() const { return m_options.frontsOnly ? 2 * kRows : kRows; }
    std::vector<CardSlot> slotsOf(int pageIndex) const;
    // The dashed cutting lines of a page: one pair per card row and the centre line.
    std::vector<QLine> guidesOf(int pageIndex) const;

    int pageCount() const override;
    QSizeF paperSizeTwips() const override { return QSizeF(kPageWidth, kPageHeight); }
    void drawPage(int index, QPainter& painter) const override;
    // The members whose printed cards carry a code of the member range on their back.
    QList<qint64> membersGivenRangeCodes(const QList<int>& order) const;
    void printed(const QList<int>& order) const override;

private:
    bool printsBarcode(const CardSlot& s) const;
    CardOptions m_options;
    std::vector<CardData> m_cards;
    bool m_sample;
};

// Cards on one page: pages of `total` cards at `perPage` cards each, at least one.
int cardPageCount(int total, int perPage);

} // namespace vk
