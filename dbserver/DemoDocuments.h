#pragma once
// Brazilian documents, contacts and names of the demo data: CPF and CNPJ
// with valid check digits, identity cards, state registrations, phones,
// vehicle plates, driving licences, postal codes, people's names and
// e-mail addresses. Every value comes from the demo's random stream.

#include "dbserver/DemoRandom.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vx::dbserver::demo {

std::vector<int> randomDigits(Random& rnd, int count);
std::string joinDigits(const std::vector<int>& d, std::size_t from, std::size_t to);

// '000.000.000-00' with valid check digits.
std::string makeCpf(Random& rnd);

// '00.000.000/0001-00' with valid check digits; `branch` is the
// establishment number (0001 the head office).
std::string makeCnpj(Random& rnd, int branch = 1);

// Identity card number, '00.000.000-0' (the check character may be X).
std::string makeRg(Random& rnd);

// State registration in the usual shape of the state.
std::string makeStateRegistration(Random& rnd, std::string_view uf);

std::string makeLandline(Random& rnd, int ddd);
std::string makeMobile(Random& rnd, int ddd);

// Vehicle plate: the Mercosul form (ABC1D23) or the older one (ABC-1234).
std::string makePlate(Random& rnd);

std::string makeCnh(Random& rnd);

// 'NNNNN-NNN'.
std::string formatCep(int five, int three);

struct PersonName {
    std::string full;
    std::string first;
    std::string last;
};

// First name (sometimes two), an optional middle family name and the last
// family name; `femalePercent` of the names are women's.
PersonName makePersonName(Random& rnd, int femalePercent = 45);

std::string personEmail(Random& rnd, const PersonName& n);

}  // namespace vx::dbserver::demo
