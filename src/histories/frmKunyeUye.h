#pragma once
#include "histories/HistoryWindow.h"

class QLabel;

namespace vk {

// "Üye İnceleme": the loans of one member that have come back, lent within a period
// (or at any time), with the member's photo.
class frmKunyeUye : public HistoryWindow {
    Q_OBJECT
public:
    explicit frmKunyeUye(QWidget* parent = nullptr);

    // The member last found: number, name and class or group (kept after closing).
    QString k_numara;
    QString k_adi;
    QString k_sinif;

    QWidget* Picture1;
    QLabel* lblFoto;   // the placeholder
    QLabel* imgFoto;   // the photo, over the placeholder

    qint64 shownMemberId() const { return shownId; }

protected:
    std::optional<QString> storedNumber(const QString& typed) const override;
    HistoryRecord lookUp(const QString& number) const override;
    HistoryRecord lookUpId(qint64 id) const override;
    void notFound() override;
    void found(const HistoryRecord& record) override;
    ResultSet history(qint64 id) const override;
    QList<ResultModel::Column> gridColumns() const override;
    QList<HistorySort> sorts() const override;
    void addIdentity(ReportRequest& request) const override;
    QString recordCaption(const QString& name) const override;
};

} // namespace vk
