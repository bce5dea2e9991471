/*
 * Turns a DBGrid or one of two grid views into a printed listing on the second frame. The
 * constructor adjusts the frame and adds header and detail bands. Each CriaRelatorio binds the
 * data set and then sends every column through place. Plain grids and table views print all
 * columns, hidden ones too; banded views print only visible items.
 */
#include "framework/U_Listagem5.h"

#include "framework/ListingPreview.h"
#include "platform/ui/DataSetModel.h"

#include <QHeaderView>

namespace vx::framework {

namespace {
bool numericKind(vx::db::FieldType t) {
    return t == vx::db::FieldType::Float || t == vx::db::FieldType::Integer || t == vx::db::FieldType::Currency;
}
}  // namespace

TF_Listagem5::TF_Listagem5() {
    QuickRep1.name = QStringLiteral("F_Listagem5");
    QRBand2->height = 66;
    QRImage1->geometry.setHeight(61);
    QRLabel1->geometry.moveTop(40);
    QRShape2->enabled = false;
    ShapeRodape->enabled = false;
    QRBand4->frameTop = true;
    QRLabel5->geometry.moveLeft(393);
    QRSysData1->geometry.moveLeft(451);
    ColumnHeaderBand1 = &QuickRep1.addBand(vx::report::BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 20);
    ColumnHeaderBand1->color = QColor(Qt::lightGray);
    DetailBand1 = &QuickRep1.addBand(vx::report::BandKind::Detail, QStringLiteral("DetailBand1"), 17);
    DetailBand1->color = Qt::white;
}

// The same alignment serves both heading and values, unlike the DBGrid listing, which aligns its
// headings separately.
bool TF_Listagem5::place(const QString& title, const QString& fieldName, int width, Qt::Alignment alignment) {
    return placeListingColumn(QuickRep1, *ColumnHeaderBand1, *DetailBand1, {QRLabel5, QRSysData1, QRLabel6, QRSysData2},
                              title, fieldName, width, alignment, alignment);
}

void TF_Listagem5::CriaRelatorio(vx::ui::DBGrid& Grid) {
    vx::db::Query* q = Grid.dataSet();
    if (!q) return;
    QuickRep1.setModel(&vx::ui::DataSetModel::of(*q));
    const QAbstractItemModel* m = Grid.model();
    const auto& cols = Grid.columns();
    for (int c = 0; c < m->columnCount(); ++c) {
        const vx::db::Field* f = q->findField(Grid.columnFieldName(c));
        // A hidden column has no width on screen: it prints as wide as it was designed.
        int width = Grid.columnWidth(c);
        // A hidden column uses its designed width if that is positive, else the header's default
        // section size; for example, a hidden column designed at 0 prints at the default size.
        if (Grid.isColumnHidden(c))
            width = c < static_cast<int>(cols.size()) && cols[static_cast<std::size_t>(c)].width > 0
                        ? cols[static_cast<std::size_t>(c)].width
                        : Grid.horizontalHeader()->defaultSectionSize();
        place(m->headerData(c, Qt::Horizontal).toString(), Grid.columnFieldName(c), width,
              f && numericKind(f->dataType()) ? Qt::AlignRight : Qt::AlignLeft);
    }
}

void TF_Listagem5::CriaRelatorio(vx::ui::cxGridDBTableView& cxGridTV) { fromView(cxGridTV, false); }
void TF_Listagem5::CriaRelatorio(vx::ui::cxGridDBBandedTableView& cxGridBDTV) { fromView(cxGridBDTV, true); }

void TF_Listagem5::fromView(vx::ui::cxGridDBTableView& view, bool visibleOnly) {
    vx::db::Query* q = view.dataSet();
    if (!q) return;
    QuickRep1.setModel(&vx::ui::DataSetModel::of(*q));
    for (int i = 0; i < view.itemCount(); ++i) {
        const vx::ui::cxGridColumn& item = view.item(i);
        if (visibleOnly && !item.visible) continue;
        const vx::db::Field* f = q->findField(item.fieldName);
        // Numeric, String and DateTime fields all go right, so only other types, or an item with
        // no matching field, go left.
        const bool right = f && (numericKind(f->dataType()) || f->dataType() == vx::db::FieldType::String ||
                                 f->dataType() == vx::db::FieldType::DateTime);
        // Visible items use their current on-screen width; hidden ones, reached only from the
        // table view, use their designed width.
        place(item.caption, item.fieldName, item.visible ? view.columnWidthOnScreen(i) : item.width,
              right ? Qt::AlignRight : Qt::AlignLeft);
    }
}

}  // namespace vx::framework
