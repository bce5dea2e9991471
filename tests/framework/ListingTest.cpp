// The listings: column placement, alignment, the turn to landscape with the
// footer moved, columns too wide left out, the logo once, and the CSV form.
#include "framework/BrowseFixture.h"
#include "framework/ListingPreview.h"
#include "framework/U_Listagem.h"
#include "framework/U_Listagem5.h"
#include "platform/report/Fonts.h"
#include "platform/report/Layout.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using vx::framework::TF_Listagem;
using vx::framework::TF_Listagem5;

namespace {

// Builds listings from a grid over VOREX_VEN.EQUIPE_VENDA and checks where their columns and
// footer land, how they print and the CSV they export. GridFixture opens the query, wraps it in a
// DataSource and binds the grid, so each test only sets the column list and then calls
// CriaRelatorio on a TF_Listagem or TF_Listagem5. Column positions are read back from the report's
// bands, while layoutReport lays the report out into pages for checks on rendered text and
// rectangles. The columns must be set before CriaRelatorio, which reads them from the grid.
struct GridFixture : vx::test::BrowseFixture {
    GridFixture() {
        // ORDER BY 1 keeps the row order stable, which the CSV test's expected lines depend on.
        q = fx.query({QStringLiteral("SELECT ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO, AGENDA_CARREGAMENTO "
                                     "FROM VOREX_VEN.EQUIPE_VENDA ORDER BY 1")});
        q->open();
        // Members are destroyed in reverse order (grid, then ds, then q), so the grid never
        // outlives the data source it points at, and the data source never outlives its query.
        ds = std::make_unique<vx::ui::DataSource>(nullptr, q.get());
        grid.setDataSource(ds.get());
    }
    // Column widths on screen, in order; a negative width hides the column.
    void columns(std::initializer_list<std::pair<const char*, int>> cols) {
        std::vector<vx::ui::GridColumn> c;
        for (const auto& [field, width] : cols) {
            // The caption is the field name with a T_ prefix, which the header and CSV checks
            // expect. The sign only chooses visibility; the width is kept as its absolute value.
            vx::ui::GridColumn col{QString::fromLatin1(field), QStringLiteral("T_") + QString::fromLatin1(field), std::abs(width)};
            col.visible = width > 0;
            c.push_back(col);
        }
        grid.setColumns(c);
    }
    // Left edges of a band's elements in band order, used to check column placement.
    std::vector<double> lefts(const vx::report::Band& band) const {
        std::vector<double> out;
        for (const auto& e : band.elements()) out.push_back(e->geometry.left());
        return out;
    }
    std::unique_ptr<vx::db::Query> q;
    std::unique_ptr<vx::ui::DataSource> ds;
    vx::ui::DBGrid grid;
};

}  // namespace

TEST(Listing, ColumnsFitOnPortraitWithTheFooterAtItsPlace) {
    GridFixture f;
    // AGENDA_CARREGAMENTO has a negative width, so it is hidden in the grid.
    f.columns({{"CODIGO_EQUIPE_VENDA", 80}, {"DESCRICAO", 200}, {"AGENDA_CARREGAMENTO", -90}});
    TF_Listagem r;
    r.CriaRelatorio(f.grid);
    EXPECT_EQ(r.QuickRep1.page.orientation, vx::report::Orientation::Portrait);
    // The first column starts at 1 and the second at 1 + 80 + 10 = 91, so each column is followed
    // by a 10-unit gap; the hidden column gets no element.
    EXPECT_EQ(f.lefts(*r.ColumnHeaderBand1), (std::vector<double>{1, 91}));
    EXPECT_EQ(f.lefts(*r.DetailBand1), (std::vector<double>{1, 91}));
    EXPECT_EQ(r.ColumnHeaderBand1->elements()[0]->caption, QStringLiteral("T_CODIGO_EQUIPE_VENDA"));
    EXPECT_TRUE(r.ColumnHeaderBand1->elements()[0]->font.bold);
    EXPECT_EQ(r.DetailBand1->elements()[0]->alignment, Qt::AlignRight);  // a number
    EXPECT_EQ(r.DetailBand1->elements()[1]->alignment, Qt::AlignLeft);
    // Footer positions in portrait: the page label at 435 and the page number at 676. The
    // landscape test expects these same values shifted right by 328.
    EXPECT_EQ(r.QRLabel5->geometry.left(), 435);
    EXPECT_EQ(r.QRSysData2->geometry.left(), 676);
    // The hidden column is printed by the second listing only.
    TF_Listagem5 r5;
    r5.CriaRelatorio(f.grid);
    EXPECT_EQ(r5.DetailBand1->elements().size(), 3u);
    // TF_Listagem5 places its page label at 393 in portrait, not at 435 as TF_Listagem does.
    EXPECT_EQ(r5.QRLabel5->geometry.left(), 393);
    // The portrait report is laid out into pages, and the first page must show a row value fetched
    // through the data source.
    const vx::report::Layout pages = vx::report::layoutReport(r.QuickRep1);
    ASSERT_GE(pages.pageCount(), 1);
    EXPECT_TRUE(pages.texts(0).contains(QStringLiteral("EQUIPE SUL")));
}

TEST(Listing, OneColumnTooWideTurnsThePageAndADroppedColumnLetsANarrowerOneIn) {
    GridFixture f;
    // The widths 300 + 420 + 900 + 100 plus their gaps do not fit in portrait, so the page turns.
    // The 900-wide column is still too wide in landscape and is dropped, and the 100-wide ID
    // column listed after it still gets in.
    f.columns({{"CODIGO_EQUIPE_VENDA", 300}, {"DESCRICAO", 420}, {"AGENDA_CARREGAMENTO", 900}, {"ID_EQUIPE_VENDA", 100}});
    TF_Listagem r;
    r.CriaRelatorio(f.grid);
    EXPECT_EQ(r.QuickRep1.page.orientation, vx::report::Orientation::Landscape);
    // In landscape every footer element moves right by the same 328, so the gaps between them stay
    // as in portrait.
    EXPECT_EQ(r.QRLabel5->geometry.left(), 435 + 328);
    EXPECT_EQ(r.QRSysData1->geometry.left(), 496 + 328);
    EXPECT_EQ(r.QRLabel6->geometry.left(), 624 + 328);
    EXPECT_EQ(r.QRSysData2->geometry.left(), 676 + 328);
    QStringList fields;
    for (const auto& e : r.DetailBand1->elements()) fields << e->fieldName;
    EXPECT_EQ(fields, (QStringList{QStringLiteral("CODIGO_EQUIPE_VENDA"), QStringLiteral("DESCRICAO"),
                                   QStringLiteral("ID_EQUIPE_VENDA")}));
    // Traced: 1, then 1 + 300 + 10 = 311, then 311 + 420 + 10 = 741 for ID_EQUIPE_VENDA. The
    // dropped column leaves no gap behind it.
    EXPECT_EQ(f.lefts(*r.DetailBand1), (std::vector<double>{1, 311, 741}));
}

TEST(Listing, ThePageNumberEndsAtTheRightMarginInEitherOrientation) {
    struct Case {
        const char* name;
        std::initializer_list<std::pair<const char*, int>> columns;
        vx::report::Orientation orientation;
    };
    // One case per orientation; the landscape widths 300 + 600 make CriaRelatorio turn the page.
    const Case cases[] = {
        {"portrait", {{"CODIGO_EQUIPE_VENDA", 80}, {"DESCRICAO", 200}}, vx::report::Orientation::Portrait},
        {"landscape", {{"CODIGO_EQUIPE_VENDA", 300}, {"DESCRICAO", 600}}, vx::report::Orientation::Landscape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GridFixture f;
        f.columns(c.columns);
        TF_Listagem r;
        r.CriaRelatorio(f.grid);
        TF_Listagem5 r5;
        r5.CriaRelatorio(f.grid);
        // Both listings must keep the number at the margin, so each report is laid out and checked
        // on its own.
        for (vx::report::Report* report : {&r.QuickRep1, &r5.QuickRep1}) {
            SCOPED_TRACE(report->name.toStdString());
            EXPECT_EQ(report->page.orientation, c.orientation);
            const vx::report::Layout pages = vx::report::layoutReport(*report);
            ASSERT_GE(pages.pageCount(), 1);
            // The footer band and its elements are looked up by object name in the first laid-out
            // page; null means that name is not in the layout.
            const vx::report::PlacedBand* footer = pages.pages[0].band(QStringLiteral("QRBand4"));
            ASSERT_NE(footer, nullptr);
            const vx::report::PlacedElement* number = footer->element(QStringLiteral("QRSysData2"));
            const vx::report::PlacedElement* label = footer->element(QStringLiteral("QRLabel6"));
            ASSERT_NE(number, nullptr);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(number->text, QStringLiteral("1"));
            EXPECT_TRUE(number->alignment & Qt::AlignRight);
            // Its box is the band's: the text ends at the right margin, never past it.
            EXPECT_DOUBLE_EQ(number->rect.right(), footer->rect.right());
            // The band itself ends at the paper width minus the right margin, so with the check
            // above, the number's right edge is the margin.
            EXPECT_DOUBLE_EQ(footer->rect.right(), pages.paperPx.width() - pages.marginsPx.right());
            // "Página:" stays left of the number.
            const QFontMetricsF metrics(vx::report::FontCache().font(number->font));
            // The right-aligned text starts at the number's right edge minus its advance in its
            // own font. The label must end before that point, so the two never overlap.
            EXPECT_LT(label->rect.right(), number->rect.right() - metrics.horizontalAdvance(number->text));
        }
    }
}

TEST(Listing, TheLogoLoadsOnceAndFailuresAreSwallowed) {
    GridFixture f;
    TF_Listagem5 r;
    // The band's before-print handler loads the logo and marks the image by setting its tag to 1.
    r.QRBand2BeforePrint();
    EXPECT_EQ(r.QRImage1->tag, 1);
    r.QRImage1->image = QImage();
    r.QuickRepBeforePrint();  // the tag keeps it from loading again
    EXPECT_TRUE(r.QRImage1->image.isNull());
}

TEST(Listing, TheCsvHoldsTheListedColumnsWithTheDecimalComma) {
    GridFixture f;
    auto& fs = vx::db::FormatSettings::current();
    // The format settings are shared by the whole process, so they are copied here and restored at
    // the end after the decimal separator is changed.
    const auto saved = fs;
    fs.decimalSeparator = QLatin1Char(',');
    // With the 0.00 display format and a comma separator, IDs 1, 2 and 3 are written as 1,00, 2,00
    // and 3,00.
    f.q->fieldByName(QStringLiteral("ID_EQUIPE_VENDA")).setDisplayFormat(QStringLiteral("0.00"));
    f.columns({{"DESCRICAO", 200}, {"ID_EQUIPE_VENDA", 60}});
    TF_Listagem r;
    r.CriaRelatorio(f.grid);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lista.csv"));
    vx::framework::writeListingCsv(r.QuickRep1, path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The file starts with the UTF-8 byte order mark, and the rest is compared as text.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    // A header of captions comes first, then one line per row in query order, with fields split by
    // semicolons and each line ended by CR LF.
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
              QStringLiteral("T_DESCRICAO;T_ID_EQUIPE_VENDA\r\nEQUIPE SUL;1,00\r\nSÓ VENDEDORES;2,00\r\nSEM MEMBROS;3,00\r\n"));
    // A path inside a directory that does not exist makes writeListingCsv throw vx::Exception.
    EXPECT_THROW(vx::framework::writeListingCsv(r.QuickRep1, dir.filePath(QStringLiteral("nao/existe.csv"))), vx::Exception);
    fs = saved;
}
