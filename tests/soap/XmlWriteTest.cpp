// Writing records as the registrations prescribe.
#include "soap/SoapFixture.h"

#include "platform/soap/Array.h"
#include "platform/soap/SoapError.h"
#include "platform/soap/XmlWriter.h"

using namespace vx::soap;
using namespace vx::soap::test;

namespace {

using XmlWriteTest = SoapFixture;

// Build the "{namespace}name" form that outline() gives for the two test namespaces.
QString a(const char* name) { return QStringLiteral("{urn:test:a}") + QLatin1String(name); }
QString b(const char* name) { return QStringLiteral("{urn:test:b}") + QLatin1String(name); }

// A fresh record writes only the two fields that are not optional, with their default values;
// unassigned optional fields are left out. The exact text shows the root declaring xsd, xsi, ns1
// and ns2 in that order.
TEST_F(XmlWriteTest, FreshRecordWritesOnlyItsNonOptionalFields) {
    auto r = newRecord("Pedido");
    const QByteArray xml = recordToXml(*r);
    EXPECT_EQ(outline(xml), QStringList({a("Pedido"), "  " + a("Quantidade=0"), "  " + a("Ativo=false")}));
    // The exact text, prefixes included.
    EXPECT_EQ(xml.toStdString(),
              "<ns1:Pedido xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
              "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:ns1=\"urn:test:a\" "
              "xmlns:ns2=\"urn:test:b\"><ns1:Quantidade>0</ns1:Quantidade><ns1:Ativo>false</ns1:Ativo></ns1:Pedido>");
}

// Assigning the default value, 0 or a null QString, is enough to write an optional field. The
// empty Nome appears as an element with no text.
TEST_F(XmlWriteTest, OptionalFieldAssignedItsDefaultIsWritten) {
    auto r = newRecord("Pedido");
    r->set(u"Codigo", 0);
    r->set(u"Nome", QString());
    EXPECT_EQ(outline(recordToXml(*r)), QStringList({a("Pedido"), "  " + b("Codigo=0"), "  " + b("Nome"),
                                                     "  " + a("Quantidade=0"), "  " + a("Ativo=false")}));
}

// The order in which fields are set does not matter: the base fields Codigo and Nome come first in
// namespace b, then Pedido's own fields in their registered order, so Peso comes last though it
// was set first.
TEST_F(XmlWriteTest, DerivedRecordWritesBaseFieldsFirstInTheirNamespace) {
    auto r = newRecord("Pedido");
    r->set(u"Peso", QStringLiteral("10.250"));
    r->set(u"Valor", QStringLiteral("1.50"));
    r->set(u"Nome", "Cliente");
    r->set(u"Codigo", 7);
    EXPECT_EQ(outline(recordToXml(*r)),
              QStringList({a("Pedido"), "  " + b("Codigo=7"), "  " + b("Nome=Cliente"), "  " + a("Valor=1.50"),
                           "  " + a("Quantidade=0"), "  " + a("Ativo=false"), "  " + a("Peso=10.250")}));
}

// A record registered as an element class (Pedido2) must give the same bytes as its type class
// when filled alike.
TEST_F(XmlWriteTest, ElementClassIsWrittenLikeItsTypeClass) {
    auto typeClass = newRecord("Pedido");
    auto element = newRecord("Pedido2");
    for (Record* r : {typeClass.get(), element.get()}) {
        r->set(u"Codigo", 3);
        r->newRecord(u"Entrega").set(u"Rua", "Rua B");
    }
    EXPECT_EQ(recordToXml(*element), recordToXml(*typeClass));
}

// Obs is written in no namespace ("{}"), and nil fields and a null array item are written with
// xsi:nil. Tags repeats its element with no wrapper, while Enderecos wraps Endereco items. The
// bytes of Foto are written as base64, and the qint64 Extra carries xsi:type long.
TEST_F(XmlWriteTest, FlagsDecideNamespacesNilMarkersAndRepetition) {
    auto r = newRecord("Pedido");
    r->set(u"Obs", "sem namespace");
    r->setNil(u"Peso");
    r->setNil(u"Entrega");
    r->set(u"Data", QStringLiteral("2024-01-31T10:20:30-03:00"));
    r->set(u"Cor", QStringLiteral("Vermelho_Escuro"));
    Array& tags = r->newArray(u"Tags");
    tags.append(QStringLiteral("x"));
    tags.append(QStringLiteral("y"));
    Array& enderecos = r->newArray(u"Enderecos");
    enderecos.appendRecord().set(u"Numero", 10);
    enderecos.append(Value());
    r->set(u"Foto", Value(QByteArray("abc")));
    r->set(u"Extra", Value(qint64{5}));
    EXPECT_EQ(outline(recordToXml(*r)),
              QStringList({a("Pedido"), "  " + a("Data=2024-01-31T10:20:30-03:00"), "  " + a("Cor=Vermelho_Escuro"),
                           "  " + a("Entrega nil"), "  " + a("Enderecos"), "    " + a("Endereco"),
                           "      " + a("Numero=10"), "    " + a("Endereco nil"), "  " + a("Quantidade=0"),
                           "  " + a("Ativo=false"), "  {}Obs=sem namespace", "  " + a("Tags=x"), "  " + a("Tags=y"),
                           "  " + a("Peso nil"), "  " + a("Foto=YWJj"), "  " + a("Extra type=long=5")}));
}

// Encoded writing puts out every field, even unassigned ones: uf as an empty string and numero as
// 0. Each element carries an xsi:type and has no namespace.
TEST_F(XmlWriteTest, RpcRecordWritesEveryFieldEncoded) {
    auto r = newRecord("CepStruct");
    r->set(u"cep", "01001-000");
    EXPECT_EQ(outline(recordToXml(*r, Encoding::Encoded)),
              QStringList({"{}CepStruct type=CepStruct", "  {}cep type=string=01001-000", "  {}uf type=string",
                           "  {}numero type=int=0"}));
}

// Builds kMaxDepth levels of Filhos below the root; the writer must throw SoapError rather than
// write such a tree.
TEST_F(XmlWriteTest, TooDeepATreeIsRefused) {
    auto root = newRecord("No");
    Record* at = root.get();
    for (int i = 0; i < XmlValueWriter::kMaxDepth; ++i) at = &at->newArray(u"Filhos").appendRecord();
    EXPECT_THROW(recordToXml(*root), SoapError);
}

}  // namespace
