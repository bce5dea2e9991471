#pragma once
// The host's batch tools over the SOAP registrations: the registry listing,
// WSDL files, and sample request envelopes.

#include <QString>

#include <string>

namespace vx::services {

// One line per registered interface, then one per type namespace:
//   interface <Name> ops=<n> style=<document|rpc> encoding=<name or -> ns=<uri> action=<pattern or ->
//   types <uri> records=<n> arrays=<n> enums=<n> simple=<n>
std::string registryListing();

// Writes <Interface>.wsdl into `dir` (created when missing) for every registered interface.
void writeWsdl(const QString& dir);

// The request envelope of an operation whose parameters and record fields hold sample values.
std::string sampleEnvelope(const QString& iface, const QString& op);

}  // namespace vx::services
