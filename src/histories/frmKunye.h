#pragma once
#include "histories/HistoryWindow.h"

namespace vk {

// "Kitap İnceleme": every lending of any copy of one title within a period of lend
// dates, with the borrower and the lending librarian.
class frmKunye : public HistoryWindow {
    Q_OBJECT
public:
    explicit frmKunye(QWidget* parent = nullptr);

    // The title last found: stored number, title and author (kept after closing).
    QString k_barkod;
    QString k_adi;
    QString k_yazar;

protected:
    std::optional<QString> storedNumber(const QString& typed) const override;
    HistoryRecord lookUp(const QString& number) const override;
    HistoryRecord lookUpId(qint64 id) const override;
    bool resolveNumber(const QString& typed, bool scanned, HistoryRecord& record) override;
    void notFound() override;
    void found(const HistoryRecord& record) override;
    ResultSet history(qint64 id) const override;
    QList<ResultModel::Column> gridColumns() const override;
    QList<HistorySort> sorts() const override;
    void addIdentity(ReportRequest& request) const override;
    QString recordCaption(const QString& name) const override;

private:
    QString classWord() const;
};

} // namespace vk
