#pragma once
// Tools over the SOAP registrations for a host: the registry listing, WSDL
// files, and sample request envelopes. They read only the registries.

#include <QString>

#include <string>

namespace vx::soap {

// One line per registered interface, then one per type namespace:
//   interface <Name> ops=<n> style=<document|rpc> encoding=<name or -> ns=<uri> action=<pattern or ->
//   types <uri> records=<n> arrays=<n> enums=<n> simple=<n>
std::string registryListing();

// Writes <Interface>.wsdl into `dir` (created when missing) for every
// registered interface; the service address is a placeholder, as endpoints
// are the caller's.
void writeWsdl(const QString& dir);
QString placeholderEndpoint(const QString& iface);

// The request envelope of an operation whose parameters and record fields hold sample values.
std::string sampleEnvelope(const QString& iface, const QString& op);

}  // namespace vx::soap
