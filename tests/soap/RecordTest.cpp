// Remotable records: presence flags, type checks, base fields first, ownership.
#include "soap/SoapFixture.h"

#include "platform/soap/Array.h"
#include "platform/soap/SoapError.h"

using namespace vx::soap;
using namespace vx::soap::test;

namespace {

using RecordTest = SoapFixture;

// Pedido's base, Base, declares Codigo and Nome in kNsB, so they sit at indices 0 and 1 and keep
// kNsB. Pedido's own first field, Valor, follows at index 2 in kNsA. Obs carries
// FieldFlag::Unqualified, so its element namespace is empty.
TEST_F(RecordTest, DerivedRecordHoldsItsBaseFieldsFirst) {
    const RecordType& pedido = record("Pedido");
    ASSERT_GE(pedido.fieldCount(), 3);
    EXPECT_EQ(pedido.field(0).name, "Codigo");
    EXPECT_EQ(pedido.field(1).name, "Nome");
    EXPECT_EQ(pedido.field(2).name, "Valor");
    EXPECT_EQ(pedido.field(0).elementNamespace(), kNsB);  // declared by the base
    EXPECT_EQ(pedido.field(2).elementNamespace(), kNsA);
    EXPECT_EQ(pedido.field(pedido.indexOf(u"Obs")).elementNamespace(), QString());  // unqualified
}

// Presence flags start clear on every field. An Optional field such as Codigo is not stored until
// assigned, while Quantidade (flags 0) is always stored. A Decimal field reads as null before any
// assignment, and a record field holds nullptr.
TEST_F(RecordTest, FreshRecordHasNoPresenceFlagsAndDefaultValues) {
    auto r = newRecord("Pedido");
    for (int i = 0; i < r->fieldCount(); ++i) EXPECT_FALSE(r->isSpecified(i)) << r->field(i).name.toStdString();
    EXPECT_FALSE(r->isStored(r->indexOf(u"Codigo")));
    EXPECT_TRUE(r->isStored(r->indexOf(u"Quantidade")));  // not optional: always written
    EXPECT_EQ(r->integer(u"Quantidade"), 0);
    EXPECT_FALSE(r->boolean(u"Ativo"));
    EXPECT_EQ(r->text(u"Nome"), QString());
    EXPECT_TRUE(isNull(r->value(u"Valor")));    // a decimal exists once assigned
    EXPECT_EQ(r->record(u"Entrega"), nullptr);  // nothing owned yet
}

// The presence flag follows assignment, not value: setting 0 or an empty string, the very
// defaults, still marks the field specified, and an optional field then becomes stored.
TEST_F(RecordTest, AssigningAnOptionalFieldItsDefaultSetsTheFlag) {
    auto r = newRecord("Pedido");
    r->set(u"Codigo", 0);
    r->set(u"Nome", QString());
    EXPECT_TRUE(r->isSpecified(u"Codigo"));
    EXPECT_TRUE(r->isSpecified(u"Nome"));
    EXPECT_TRUE(r->isStored(r->indexOf(u"Codigo")));
}

// One refused assignment: the field, the text given to set(), and a fragment the SoapError message
// must contain.
struct BadAssignment {
    const char* field;
    const char* text;  // assigned as text (parsed for the field)
    const char* error;
};

// Lets gtest show a failing row as field = 'text' instead of raw struct bytes.
void PrintTo(const BadAssignment& c, std::ostream* out) { *out << c.field << " = '" << c.text << "'"; }

class RecordBadAssignments : public SoapFixture, public ::testing::WithParamInterface<BadAssignment> {};

// If set() returns, FAIL() ends the test. Otherwise the message must name both the field and the
// expected fragment.
TEST_P(RecordBadAssignments, AreRefusedWithTheFieldsName) {
    auto r = newRecord("Pedido");
    try {
        r->set(QString::fromLatin1(GetParam().field), QString::fromUtf8(GetParam().text));
        FAIL() << "accepted";
    } catch (const SoapError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(GetParam().field))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(GetParam().error))) << e.message().toStdString();
    }
    // Checked after the catch, so a refused assignment must leave the field unspecified.
    EXPECT_FALSE(r->isSpecified(QString::fromLatin1(GetParam().field)));
}

// Quantidade is Short, so 70000 is out of range. Valor refuses a comma as the decimal separator,
// and February 30 is no valid dateTime. Roxo is not among Cor's values, and Entrega is a record
// field that cannot take text.
INSTANTIATE_TEST_SUITE_P(Table, RecordBadAssignments,
                         ::testing::Values(BadAssignment{"Quantidade", "70000", "short"},
                                           BadAssignment{"Valor", "1,5", "decimal"},
                                           BadAssignment{"Data", "2024-02-30T00:00:00", "dateTime"},
                                           BadAssignment{"Cor", "Roxo", "enumeration"},
                                           BadAssignment{"Entrega", "x", "holds no text"}),
                         [](const ::testing::TestParamInfo<BadAssignment>& info) {
                             // gtest test names must be identifiers, so each non-alphanumeric byte
                             // becomes '_'. The index prefix keeps names unique, giving for
                             // example 0_Quantidade.
                             std::string name = std::to_string(info.index) + "_" + std::string(info.param.field);
                             for (char& c : name)
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// Each refusal comes from a different check: the value's kind, the Short range (40000 > 32767), a
// missing Nillable flag, a record of another type, and an unknown name. The accepted cases show
// widening and enum lookup by external text.
TEST_F(RecordTest, TypedAssignmentsAreChecked) {
    auto r = newRecord("Pedido");
    EXPECT_THROW(r->set(u"Ativo", 1), SoapError);  // an integer for a boolean
    EXPECT_THROW(r->set(u"Quantidade", Value(qint64{40000})), SoapError);
    EXPECT_THROW(r->setNil(u"Quantidade"), SoapError);  // not nillable
    EXPECT_THROW(r->set(u"Entrega", Value(newRecord("CepStruct"))), SoapError);
    EXPECT_THROW(r->set(u"NoSuchField", 1), SoapError);
    r->set(u"Valor", 12);  // an integer widens to the decimal field
    EXPECT_EQ(r->decimal(u"Valor").text(), "12");
    r->set(u"Cor", QStringLiteral("PRETO"));  // by the text it travels as
    // PRETO is the external text of Preto, the fourth value added, hence ordinal 3.
    EXPECT_EQ(r->enumOrdinal(u"Cor"), 3);
    r->setNil(u"Peso");
    EXPECT_TRUE(r->isSpecified(u"Peso"));
}

// Pedido2, the element class of Pedido, has the same field count, and its typeClass is Pedido
// itself. The array of No accepts No items but refuses an Endereco.
TEST_F(RecordTest, ElementClassAndDerivedRecordsFitTheirTypeClassFields) {
    auto r = newRecord("Pedido");
    r->set(u"Entrega", Value(newRecord("Endereco")));
    auto element = newRecord("Pedido2");
    EXPECT_EQ(element->fieldCount(), r->fieldCount());
    EXPECT_EQ(&element->type().typeClass(), &record("Pedido"));
    auto no = newRecord("No");
    no->newArray(u"Filhos").append(Value(newRecord("No")));
    EXPECT_THROW(no->newArray(u"Filhos").append(Value(newRecord("Endereco"))), SoapError);
}

// Counted records: r, its Entrega and five array items make 7. A null item and a Decimal add none.
// Replacing Entrega destroys one and creates one, so the count stays at 7. setNil destroys it,
// leaving 6, and leaving the scope brings the count to 0.
TEST_F(RecordTest, OwnedRecordsAndArrayItemsAreDestroyedOnceWithTheirOwner) {
    {
        auto r = newRecord("Pedido");
        r->newRecord(u"Entrega").set(u"Rua", "Rua A");
        Array& enderecos = r->newArray(u"Enderecos");
        for (int i = 0; i < 5; ++i) enderecos.appendRecord().set(u"Numero", i);
        enderecos.append(Value());  // a null item owns nothing
        r->set(u"Valor", Value(*Decimal::fromText(u"1.50")));
        EXPECT_EQ(liveRecords(), 7);
        // Replacing a record field destroys the record it held.
        r->newRecord(u"Entrega");
        EXPECT_EQ(liveRecords(), 7);
        r->setNil(u"Entrega");
        EXPECT_EQ(liveRecords(), 6);
    }
    EXPECT_EQ(liveRecords(), 0);
}

}  // namespace
