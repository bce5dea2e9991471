#pragma once
// The parsers' fuzz targets. Each takes one input of any bytes and returns
// normally: a failure of the input's own making (an ORA- error, a SOAP error)
// is the expected answer; a crash, a leak, undefined behaviour or a broken
// invariant (which aborts) is a finding. Every input starts from the same
// data. libFuzzer drives them through tests/fuzz/FuzzEntry.cpp; the seed
// corpora replay through the same functions in the ordinary tests.

#include <cstddef>
#include <cstdint>

namespace vx::fuzz {

// A statement text of the Oracle dialect, run on a fresh copy of a database
// built from the application's schema.
void dialect(const std::uint8_t* data, std::size_t size);
// A document for the SOAP reader: the first byte picks the record type among
// the registered contracts, the rest is read as that record and as a response.
void soapReader(const std::uint8_t* data, std::size_t size);
// Items for the ESC/P writer: each with any text, line, column and style.
void escp(const std::uint8_t* data, std::size_t size);
// Steps of a user in the filter dialog, a line each (the first character picks
// the step, the rest is what is typed), then OK.
void filterBuilder(const std::uint8_t* data, std::size_t size);

}  // namespace vx::fuzz
