#pragma once
#include <QString>

namespace vk {

// True once the librarian has sent the work basket from the record finder; cleared
// at every opening of the finder. A basket opener reads it right after the finder
// has closed and then loads its basket itself.
inline bool basketConfirmed = false;

// Text boxes of an opening window that the record finder writes or reads.
enum class FinderBox {
    txtBarkod,  // loan desk, bulk book update, label and card windows: book code / member number
    txtSira,    // loan desk: copy-number filter
    txtNumara0, // loan desk: member number of the lending page, txtNumara(0)
    txtNumara1, // loan desk: member number of the return page, txtNumara(1)
    txtNumara,  // bulk member update, bulk photo import: member number
    txtAra,     // book and member record histories: the code to inspect
    txtMiktar,  // label and card windows: labels or cards for each code
};

// Check boxes of an opening window that the record finder reads.
enum class FinderCheck {
    chkBarkodKitap, // loan desk: its own book barcode-reader option
    chkMiktar,      // book labels: "Miktar Olarak Kitabın Adeti Kadar Seç"
};

// The record chosen in the finder, handed back as itself: its kind (1 book, 2 member,
// 3 account), the opener's target, its id and its number as stored. An opener takes the
// record by its id; the stored number is for showing, never to be looked up again (a
// stored 13-digit number can be another book's label).
struct FinderPick {
    quint8 kind = 0;
    quint8 target = 0;
    qint64 id = 0;
    QString number;
};

// A window that opens the record finder and takes the chosen record back. The finder
// hands the record over as itself (finderPicked: its id, never a number to be read again),
// while the finder is still open (so the opener's message boxes appear above it); the
// label and card windows' quantity check runs first:
//
//   kind target  opener           hand-back
//   1    0       frmKitapKayit    setKno(id); kayityukle()
//   1    1       frmOdunc         finderPicked: the title by its id, shown on the lending tab
//   1    2       frmTopluKitap    finderPicked: the title by its id into the work list
//   1    3       frmKunye         finderPicked: the title's history by its id
//   1    4       frmBarkodYap     quantity check; finderPicked: the title by its id into the list
//   2    0       frmUye           setKno(id); kayityukle()
//   2    1, 2    frmOdunc         finderPicked: the member by his id, on the lending or the return tab
//   2    3       frmTahsilat      setKno(id); kayityukle()
//   2    4, 9    frmTopluUye(Foto) finderPicked: the member by his id into the work list
//   2    5       frmKunyeUye      finderPicked: the member's history by his id
//   2    6, 8    frmBarkodUye, frmUyeKimlik  quantity check; finderPicked: the member by his id
//   3    0       frmUser          setKno(id); kayityukle()
//   1 5, 2 7     basket openers   nothing; after the finder closes with basketConfirmed, SepetYukle()
//
// An opener whose finderPicked returns false gets the record as text in its boxes and its
// own procedure, as the rows above did before records were handed over by id. Each opener
// overrides what its rows use (mark the overrides `override`); the rest does nothing.
class FinderTarget {
public:
    virtual ~FinderTarget() = default;

    virtual QString finderText(FinderBox box) const { (void)box; return {}; }
    virtual void setFinderText(FinderBox box, const QString& text) { (void)box; (void)text; }
    virtual bool finderChecked(FinderCheck check) const { (void)check; return false; }

    // The public `kno` of the record windows: id of the record to load.
    virtual void setKno(qint64 id) { (void)id; }
    virtual void kayityukle() {}
    virtual void islemyap(quint8 islem) { (void)islem; }
    virtual void listeyeEkle(const QString& eklenecek) { (void)eklenecek; }
    virtual void listeyeEkle(const QString& eklenecek, bool bulformu) { (void)eklenecek; (void)bulformu; }
    virtual void btnGoster_Click() {}
    // Adds every record of the kind's basket to the opener's work list.
    virtual void SepetYukle() {}
    // Takes the chosen record itself. True when the opener took it; false leaves the
    // finder to hand it back by the table above.
    virtual bool finderPicked(const FinderPick& pick) { (void)pick; return false; }
};

} // namespace vk
