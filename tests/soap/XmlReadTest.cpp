// Reading records back: a tolerant reader with clear errors and bounded nesting.
#include "soap/SoapFixture.h"

#include "platform/soap/Array.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/XmlReader.h"
#include "platform/soap/XmlWriter.h"

using namespace vx::soap;
using namespace vx::soap::test;

namespace {

using XmlReadTest = SoapFixture;

// Declares the p, b and xsi prefixes that the bodies below use. pedido() wraps a body in a Pedido
// root element carrying them.
const char* const kHeader = "<p:Pedido xmlns:p=\"urn:test:a\" xmlns:b=\"urn:test:b\" "
                            "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">";

QByteArray pedido(const char* body) { return QByteArray(kHeader) + body + "</p:Pedido>"; }

// Sets a field of every kind: text with XML-special characters, a decimal with trailing zeros, an
// offset dateTime, a nested record, an array item with a nil field, a nil field, bytes that
// include a zero byte, and an untyped Extra. Writing the record that was read must give the same
// bytes. The +05:30 offset reads as 330 minutes and PRETO as ordinal 3. The nil Peso counts as
// specified while its value is null.
TEST_F(XmlReadTest, WrittenRecordReadsBackEqual) {
    auto r = newRecord("Pedido");
    r->set(u"Codigo", 9);
    r->set(u"Nome", "Ação & cia <ltda>");
    r->set(u"Valor", QStringLiteral("123456789012345678.0100"));
    r->set(u"Data", QStringLiteral("2024-01-31T10:20:30.25+05:30"));
    r->set(u"Cor", QStringLiteral("PRETO"));
    r->newRecord(u"Entrega").set(u"Rua", "Rua C");
    Array& enderecos = r->newArray(u"Enderecos");
    enderecos.appendRecord().set(u"Numero", 1);
    enderecos.appendRecord().setNil(u"Rua");
    r->set(u"Quantidade", -3);
    r->set(u"Ativo", true);
    r->set(u"Obs", "x");
    r->newArray(u"Tags").append(QStringLiteral("t1"));
    r->setNil(u"Peso");
    r->set(u"Foto", Value(QByteArray("\x00\x01\xff", 3)));
    r->set(u"Extra", Value(true));
    const QByteArray xml = recordToXml(*r);
    auto back = recordFromXml(record("Pedido"), xml);
    ASSERT_TRUE(back);
    EXPECT_EQ(recordToXml(*back), xml);
    EXPECT_EQ(back->decimal(u"Valor").text(), "123456789012345678.0100");
    EXPECT_EQ(back->dateTime(u"Data").offsetMinutes(), 330);
    EXPECT_EQ(back->enumOrdinal(u"Cor"), 3);
    EXPECT_TRUE(back->isSpecified(u"Peso"));
    EXPECT_TRUE(isNull(back->value(u"Peso")));
    EXPECT_EQ(std::get<bool>(back->value(u"Extra")), true);
    EXPECT_EQ(back->array(u"Enderecos")->recordAt(1)->isSpecified(u"Rua"), true);
}

// An element that holds the default 0 still marks its field as specified; fields with no element
// stay unspecified.
TEST_F(XmlReadTest, PresentFieldsAreAssignedOthersStayUnassigned) {
    auto r = recordFromXml(record("Pedido"), pedido("<b:Codigo>0</b:Codigo><p:Quantidade>2</p:Quantidade>"));
    EXPECT_TRUE(r->isSpecified(u"Codigo"));
    EXPECT_EQ(r->integer(u"Codigo"), 0);
    EXPECT_FALSE(r->isSpecified(u"Nome"));
    EXPECT_FALSE(r->isSpecified(u"Valor"));
    EXPECT_EQ(r->integer(u"Quantidade"), 2);
}

// Unknown elements are skipped with all they contain, and the two Tags elements collect into one
// array of 2 items even though other elements stand between them.
TEST_F(XmlReadTest, UnknownElementsAreSkippedAndOrderDoesNotMatter) {
    auto r = recordFromXml(record("Pedido"),
                           pedido("<p:Ativo>true</p:Ativo><p:Novo><p:Fundo><x/></p:Fundo></p:Novo>"
                                  "<b:Codigo>4</b:Codigo><p:Tags>a</p:Tags><p:Outro>z</p:Outro><p:Tags>b</p:Tags>"));
    EXPECT_TRUE(r->boolean(u"Ativo"));
    EXPECT_EQ(r->integer(u"Codigo"), 4);
    ASSERT_TRUE(r->array(u"Tags"));
    EXPECT_EQ(r->array(u"Tags")->size(), 2);
}

// The xsi:type on the root makes the reader build Pedido although Base was asked for. The address
// comparison expects the registry to hand out one object per type.
TEST_F(XmlReadTest, DerivedRecordNamedByXsiTypeIsCreated) {
    auto r = recordFromXml(record("Base"), QByteArray("<b:Base xmlns:b=\"urn:test:b\" xmlns:p=\"urn:test:a\" "
                                                      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                                                      "xsi:type=\"p:Pedido\"><p:Quantidade>5</p:Quantidade></b:Base>"));
    EXPECT_EQ(&r->type(), &record("Pedido"));
    EXPECT_EQ(r->integer(u"Quantidade"), 5);
}

// element and what are two fragments that the SoapError message must both contain.
struct BadInput {
    const char* name;
    const char* body;
    const char* element;  // named in the error
    const char* what;
};

void PrintTo(const BadInput& c, std::ostream* out) { *out << c.name; }

class XmlReadBadInput : public SoapFixture, public ::testing::WithParamInterface<BadInput> {};

// recordFromXml must throw SoapError; the liveRecords() check afterwards shows that records built
// before the failure were all freed.
TEST_P(XmlReadBadInput, FailsNamingTheElementAndLeaksNothing) {
    const BadInput& c = GetParam();
    try {
        // Records are built before the failure: they must all be destroyed.
        recordFromXml(record("Pedido"), pedido(c.body));
        // Reached only when no exception was thrown.
        FAIL() << "accepted " << c.body;
    } catch (const SoapError& e) {
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.element))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(c.what))) << e.message().toStdString();
    }
    EXPECT_EQ(liveRecords(), 0);
}

// For the two not-well-formed bodies the message is expected to carry "Line", from the parser
// position, since no element name is checked there.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlReadBadInput,
    ::testing::Values(
        BadInput{"NotWellFormed", "<p:Entrega><p:Rua>x</p:Entrega>", "Line", "not well-formed"},
        BadInput{"Unclosed", "<p:Enderecos><p:Endereco><p:Numero>1</p:Numero>", "Line", "not well-formed"},
        BadInput{"MistypedInt", "<p:Entrega><p:Numero>12x</p:Numero></p:Entrega>", "Numero", "not an int"},
        BadInput{"ElementsInsteadOfText", "<p:Quantidade><p:X/></p:Quantidade>", "Quantidade", "text is expected"},
        BadInput{"NilNotNillable", "<p:Quantidade xsi:nil=\"true\"/>", "Quantidade", "nil"},
        BadInput{"NilRecordNotNillable", "<p:Enderecos><p:Endereco/></p:Enderecos><p:Data xsi:nil=\"true\"/>", "Data",
                 "not nillable"},
        BadInput{"UnknownEnum", "<p:Cor>Roxo</p:Cor>", "Cor", "enumeration"},
        BadInput{"MalformedDecimal", "<p:Valor>1.2.3</p:Valor>", "Valor", "not a decimal"},
        BadInput{"MalformedDate", "<p:Data>2024-02-30T00:00:00</p:Data>", "Data", "not a dateTime"},
        BadInput{"MalformedBoolean", "<p:Ativo>sim</p:Ativo>", "Ativo", "not a boolean"},
        BadInput{"ShortOutOfRange", "<p:Quantidade>99999</p:Quantidade>", "Quantidade", "not a short"}),
    [](const ::testing::TestParamInfo<BadInput>& info) { return std::string(info.param.name); });

// Builds depth levels of Filhos/No below a root No, with Valor in the innermost No. nested(1) is
// <p:No><p:Filhos><p:No><p:Valor>1</p:Valor></p:No></p:Filhos></p:No>, so depth n gives n+1 No
// records.
QByteArray nested(int depth) {
    QByteArray xml = "<p:No xmlns:p=\"urn:test:a\">";
    for (int i = 0; i < depth; ++i) xml += "<p:Filhos><p:No>";
    xml += "<p:Valor>1</p:Valor>";
    for (int i = 0; i < depth; ++i) xml += "</p:No></p:Filhos>";
    return xml + "</p:No>";
}

// Walks down through the first item of each Filhos array and counts 100 levels. There are 101 live
// records, because the root is still held by r.
TEST_F(XmlReadTest, NestingWithinTheLimitIsRead) {
    auto r = recordFromXml(record("No"), nested(100));
    int depth = 0;
    for (const Record* at = r.get(); at->array(u"Filhos"); at = at->array(u"Filhos")->recordAt(0)) ++depth;
    EXPECT_EQ(depth, 100);
    EXPECT_EQ(liveRecords(), 101);
}

// A depth of kMaxDepth is already refused. 100000 checks that the refusal comes as a SoapError,
// and that every record built up to that point is freed.
TEST_F(XmlReadTest, NestingBeyondTheLimitFailsWithoutCrashOrLeak) {
    for (int depth : {XmlValueReader::kMaxDepth, 100000}) {
        try {
            recordFromXml(record("No"), nested(depth));
            FAIL() << "accepted a depth of " << depth;
        } catch (const SoapError& e) {
            EXPECT_TRUE(e.message().contains(u"nested deeper")) << e.message().toStdString();
        }
        EXPECT_EQ(liveRecords(), 0);
    }
}

}  // namespace

namespace {

// The internal subset declares entities, and b refers to a ten times, so the reader has to refuse
// the document before any expansion and free what it built.
TEST_F(XmlReadTest, DocumentTypeDeclarationIsRefused) {
    // Its entities would expand on reading; a SOAP message never carries one.
    const QByteArray xml = QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE p:Pedido [<!ENTITY a \"aaaaaaaaaa\">"
                                      "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n") +
                           pedido("<Obs>&b;&b;</Obs>");
    try {
        recordFromXml(record("Pedido"), xml);
        FAIL() << "a document with a DTD was read";
    } catch (const SoapError& e) {
        EXPECT_TRUE(e.message().contains(u"document type declaration")) << e.message().toStdString();
    }
    EXPECT_EQ(liveRecords(), 0);
}

// One case of the size limits: message is the fragment the error must contain.
struct LimitCase {
    const char* name;
    QByteArray body;
    const char* message;  // empty: read
};

class XmlReadLimits : public SoapFixture, public ::testing::WithParamInterface<LimitCase> {};

// Caps text at 100 characters and the document at 4000 bytes. The `*c.message &&` test makes an
// exception in a case that should be read fail the test.
TEST_P(XmlReadLimits, TextAndDocumentSizeAreCapped) {
    ReadLimits limits;
    limits.maxTextChars = 100;
    limits.maxDocumentBytes = 4000;
    const LimitCase& c = GetParam();
    try {
        auto r = recordFromXml(record("Pedido"), pedido(c.body.constData()), limits);
        EXPECT_STREQ(c.message, "") << "read beyond a limit";
        EXPECT_TRUE(r);
    } catch (const SoapError& e) {
        EXPECT_TRUE(*c.message && e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
    }
    EXPECT_EQ(liveRecords(), 0);
}

// The cases sit at a cap or one past it: 100 characters are read and 101 are refused, also for the
// untyped Extra. 4000 blanks plus the Pedido header and the Obs element exceed 4000 bytes.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlReadLimits,
    ::testing::Values(
        LimitCase{"TextAtTheLimit", "<Obs>" + QByteArray(100, 'x') + "</Obs>", ""},
        LimitCase{"TextBeyond", "<Obs>" + QByteArray(101, 'x') + "</Obs>", "'Obs' holds more than 100 characters"},
        LimitCase{"UntypedTextBeyond", "<p:Extra>" + QByteArray(101, 'x') + "</p:Extra>",
                  "'Extra' holds more than 100 characters"},
        LimitCase{"DocumentBeyond", "<Obs>x</Obs>" + QByteArray(4000, ' '),
                  "at most 4000 are read"}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// What one document may make the reader hold: its elements, the items of one
// array, and the depth of what it skips. Each case sits at a cap or one past it.
struct HoldCase {
    const char* name;
    QByteArray body;
    const char* message;  // empty: read
};

// Concatenates element times times; zero or fewer gives an empty array.
QByteArray repeated(const char* element, int times) {
    QByteArray out;
    for (int i = 0; i < times; ++i) out += element;
    return out;
}

// Nests depth unknown elements around the text "x". With the Pedido root this makes depth+1
// element levels, so kMaxDepth-1 reaches exactly kMaxDepth.
QByteArray unknownNested(int depth) {
    return repeated("<p:Desconhecido>", depth) + "x" + repeated("</p:Desconhecido>", depth);
}

class XmlReadHolds : public SoapFixture, public ::testing::WithParamInterface<HoldCase> {};

// Caps the document at 300 elements and any array at 10 items; the default limits hold for the
// rest.
TEST_P(XmlReadHolds, ElementsItemsAndSkippedDepthAreCapped) {
    ReadLimits limits;
    limits.maxElements = 300;
    limits.maxArrayItems = 10;
    const HoldCase& c = GetParam();
    try {
        auto r = recordFromXml(record("Pedido"), pedido(c.body.constData()), limits);
        EXPECT_STREQ(c.message, "") << "read beyond a cap";
        EXPECT_TRUE(r);
    } catch (const SoapError& e) {
        EXPECT_TRUE(*c.message && e.message().contains(QLatin1String(c.message))) << e.message().toStdString();
    }
    EXPECT_EQ(liveRecords(), 0);
}

// Repeated Tags elements count as array items, named by the array type ArrayOfstring. 301 empty
// unknown elements break the element cap although they are skipped. The depth cap holds inside
// skipped content, even below a nil element.
INSTANTIATE_TEST_SUITE_P(
    Table, XmlReadHolds,
    ::testing::Values(
        HoldCase{"ItemsAtTheCap", "<p:Enderecos>" + repeated("<p:Endereco/>", 10) + "</p:Enderecos>", ""},
        HoldCase{"ItemsBeyond", "<p:Enderecos>" + repeated("<p:Endereco/>", 11) + "</p:Enderecos>",
                 "array 'ArrayOfEndereco' holds more than 10 items"},
        HoldCase{"RepeatedElementsBeyond", repeated("<p:Tags>t</p:Tags>", 11), "array 'ArrayOfstring' holds more than 10 items"},
        HoldCase{"EmptyElementsBeyond", repeated("<p:Vazio/>", 301), "the document holds more than 300 elements"},
        HoldCase{"UnknownAtTheDepthCap", unknownNested(XmlValueReader::kMaxDepth - 1), ""},
        HoldCase{"UnknownBeyondTheDepthCap", unknownNested(XmlValueReader::kMaxDepth),
                 "nested deeper than 256 levels"},
        HoldCase{"UnknownFarBeyondTheDepthCap", unknownNested(100000), "nested deeper than 256 levels"},
        HoldCase{"DeepInsideNilBeyond", "<p:Entrega xsi:nil=\"true\">" + unknownNested(300) + "</p:Entrega>",
                 "nested deeper than 256 levels"}),
    [](const ::testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

}  // namespace
