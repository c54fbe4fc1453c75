#pragma once
#include <QStringList>
#include "preview/Report.h"

namespace vk {

// The stored report layouts, each built afresh for every print so that nothing of a
// previous print (a shown total, a caption) reaches the next one.
ReportLayout rprOduncKitap();
ReportLayout rprOduncUye();
ReportLayout rprUser();
ReportLayout rprKitapList();
ReportLayout rprKitapList2();
ReportLayout rprGrpKitapList();
ReportLayout rprGrpUye();
ReportLayout rprGrpBorcluUye();
ReportLayout rprEk1();
ReportLayout rprEk5();

// A plain ruled column list under a title, for the reports whose own layouts are not
// built yet: columns share the landscape page's width, a count line ends the list.
ReportLayout columnListLayout(const QString& title, const QStringList& headings, const QStringList& fields);

// Building blocks of the layouts, in twips.
ReportControl label(const QString& name, int left, int top, int width, int height, const QString& caption,
                    Align align = Align::Left);
ReportControl textBox(const QString& name, int left, int top, int width, int height, const QString& field);
ReportControl hline(const QString& name, int left, int top, int width);
ReportControl vline(const QString& name, int left, int top, int height);
ReportControl boxShape(const QString& name, int left, int top, int width, int height);
ReportControl withFont(ReportControl c, const QString& family, double size, bool bold);
ReportControl bold(ReportControl c);
ReportSection section(ReportSection::Kind kind, const QString& name, int height, std::vector<ReportControl> controls = {});

} // namespace vk
