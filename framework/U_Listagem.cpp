/*
 * Turns a DBGrid into a printed listing. The constructor trims the inherited frame and appends a
 * grey column-header band and a white detail band. CriaRelatorio then binds the grid's query to
 * the report and places one column per visible grid column.
 */
#include "framework/U_Listagem.h"

#include "framework/ListingPreview.h"
#include "platform/ui/DataSetModel.h"

#include <QHeaderView>

namespace vx::framework {

TF_Listagem::TF_Listagem() {
    QuickRep1.name = QStringLiteral("F_Listagem");
    QRBand2->height = 49;
    QRImage1->geometry.setHeight(41);
    QRShape1->enabled = false;
    QRShape2->enabled = false;
    QRBand4->frameTop = true;
    // Bands in print order: the header and footer of the frame, these two between.
    ColumnHeaderBand1 = &QuickRep1.addBand(vx::report::BandKind::ColumnHeader, QStringLiteral("ColumnHeaderBand1"), 18);
    ColumnHeaderBand1->color = QColor(Qt::lightGray);
    DetailBand1 = &QuickRep1.addBand(vx::report::BandKind::Detail, QStringLiteral("DetailBand1"), 14);
    DetailBand1->color = Qt::white;
}

void TF_Listagem::CriaRelatorio(vx::ui::DBGrid& Grid) {
    vx::db::Query* q = Grid.dataSet();
    // A grid with no data set leaves the report unbound and without columns.
    if (!q) return;
    QuickRep1.setModel(&vx::ui::DataSetModel::of(*q));
    const QAbstractItemModel* m = Grid.model();
    const MovingFooter footer{QRLabel5, QRSysData1, QRLabel6, QRSysData2};
    for (int c = 0; c < m->columnCount(); ++c) {
        if (Grid.isColumnHidden(c)) continue;
        // Header alignment comes from the model's TextAlignmentRole reduced to horizontal bits; an
        // unset role converts to 0, so no horizontal flag is set.
        const auto titleAlignment = Qt::Alignment(m->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt()) &
                                    Qt::AlignHorizontal_Mask;
        Qt::Alignment valueAlignment = Qt::AlignLeft;
        const auto& cols = Grid.columns();
        // An alignment set on the grid column wins. Otherwise Float, Integer and Currency fields
        // go right, and everything else, including a field that is not found, stays left.
        if (c < static_cast<int>(cols.size()) && cols[static_cast<std::size_t>(c)].alignment) {
            valueAlignment = *cols[static_cast<std::size_t>(c)].alignment;
        } else if (const vx::db::Field* f = q->findField(Grid.columnFieldName(c))) {
            const auto t = f->dataType();
            if (t == vx::db::FieldType::Float || t == vx::db::FieldType::Integer || t == vx::db::FieldType::Currency)
                valueAlignment = Qt::AlignRight;
        }
        placeListingColumn(QuickRep1, *ColumnHeaderBand1, *DetailBand1, footer,
                           m->headerData(c, Qt::Horizontal).toString(), Grid.columnFieldName(c), Grid.columnWidth(c),
                           titleAlignment, valueAlignment & Qt::AlignHorizontal_Mask);
    }
}

}  // namespace vx::framework
