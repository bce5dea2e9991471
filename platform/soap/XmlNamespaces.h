/*
 * QLatin1String constants usable in constant expressions. The reader matches xsi:type and xsi:nil
 * attributes against kSchemaInstance, and the writer maps kSchema, kSchemaInstance, kEncoding and
 * kEnvelope to fixed prefixes.
 */
#pragma once
// The fixed namespaces of SOAP 1.1, WSDL 1.1 and XML Schema.

#include <QLatin1String>

namespace vx::soap::xmlns {

inline constexpr QLatin1String kEnvelope{"http://schemas.xmlsoap.org/soap/envelope/"};
inline constexpr QLatin1String kEncoding{"http://schemas.xmlsoap.org/soap/encoding/"};
inline constexpr QLatin1String kSchema{"http://www.w3.org/2001/XMLSchema"};
inline constexpr QLatin1String kSchemaInstance{"http://www.w3.org/2001/XMLSchema-instance"};
inline constexpr QLatin1String kWsdl{"http://schemas.xmlsoap.org/wsdl/"};
inline constexpr QLatin1String kWsdlSoap{"http://schemas.xmlsoap.org/wsdl/soap/"};
inline constexpr QLatin1String kHttpTransport{"http://schemas.xmlsoap.org/soap/http"};

}  // namespace vx::soap::xmlns
