#pragma once
// A WSDL 1.1 description of a registered interface, with the XML Schema types of
// its unit generated from the registries: document/literal (wrapper elements in
// the interface namespace) or rpc/encoded (SOAP-encoded arrays), as registered.
// Every embedded schema declares all the prefixes it uses, so that it can be
// taken out and compiled on its own.

#include "platform/soap/InterfaceInfo.h"

#include <QByteArray>
#include <QString>

namespace vx::soap {

class TypeRegistry;

// The WSDL document (UTF-8) of `iface`; `endpoint` is the service port's address.
// A document with SOAP-encoded arrays imports the SOAP encoding schema from the
// file kSoapEncodingSchemaFile beside it, so that it can be read offline.
QByteArray wsdlDocument(const InterfaceInfo& iface, const TypeRegistry& types, const QString& endpoint);

inline constexpr const char* kSoapEncodingSchemaFile = "soap-encoding.xsd";
// The parts of the SOAP 1.1 encoding schema that encoded arrays use (UTF-8).
QByteArray soapEncodingSchema();

}  // namespace vx::soap
