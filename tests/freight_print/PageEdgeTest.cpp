// Remarks longer than the room left on their line: each layout prints them up
// to the form's last column (140) and nothing beyond, so no printer wraps them
// onto the lines below.
#include "freight_print/FreightFixture.h"
#include "freight_print/U_Impressao_Frete_CTRC_Castelvo.h"
#include "freight_print/U_Impressao_Frete_CTRC_Dunmora.h"
#include "platform/dotmatrix/EscpWriter.h"

#include <gtest/gtest.h>

namespace {

using vx::dotmatrix::P17;
using vx::dotmatrix::Style;
using vx::test::FreightFixture;

using Routine = void (*)(TF_Fretes_CTRC**);

struct EdgeCase {
    const char* name;
    Routine routine;
    int line, column;
    Style style;
    int kept;  // characters of the 150-character remark that fit
};

class FreightPageEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(FreightPageEdge, LongRemarksEndAtTheLastColumn) {
    const EdgeCase& c = GetParam();
    FreightFixture fx;
    QString remark;
    for (int i = 0; i < 150; ++i) remark += QChar(u'a' + i % 26);
    fx.db.connection().execute("UPDATE VOREX_PEC.FRETE_CTRC SET OBSERVACAO = :OBS WHERE ID_FRETE_CTRC = 3",
                               {{"OBS", vx::db::Variant(remark), vx::db::FieldType::String}});
    const auto& page = fx.printOne(c.routine, 42);
    const auto onLine = vx::test::itemsOnLines(page, c.line, c.line);
    ASSERT_EQ(onLine.size(), 1u);
    EXPECT_EQ(onLine[0], (vx::dotmatrix::PlacedItem{c.line, c.column, c.style, remark.left(c.kept)}));
    const QByteArray bytes = vx::dotmatrix::escpBytes(fx.job());
    EXPECT_TRUE(bytes.contains(remark.left(c.kept).toLatin1()));
    EXPECT_FALSE(bytes.contains(remark.left(c.kept + 1).toLatin1()));
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, FreightPageEdge,
    // Castelvo: the default style, one cell a character from column 6 to 140.
    // Dunmora: condensed, one 17-per-inch cell a character from column 82.
    ::testing::Values(EdgeCase{"castelvo", &vx::freight::Impressao_Frete_CTRC_Castelvo, 28, 6, Style(), 135},
                      EdgeCase{"dunmora", &vx::freight::Impressao_Frete_CTRC_Dunmora, 34, 82, P17, 59}),
    [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

}  // namespace
