/*
 * Constant tables for the demo data's generated places, addresses, contacts, regions and cargoes,
 * plus the collection-kind keys. Callers pick entries by fixed index or through the random stream,
 * so reordering, adding or removing an entry changes which values a given seed produces and which
 * entry a fixed index names.
 */
#pragma once
// The tables of the demo data that several of its subjects draw from:
// places, streets, region groups, cargoes and collection kinds.

#include <array>
#include <string_view>

namespace vx::dbserver::demo {

struct City {
    // Written to the CIDADE column of entities.
    std::string_view name;
    // Written with the name to the UF column of entities.
    std::string_view uf;
    int ddd;       // telephone area code
    int cepBase;   // first five digits of the city's postal codes
};

// Cattle, grain and feed country, where the freight bills travel.
inline constexpr std::array<City, 34> kCities = {{
    {"Maringá", "PR", 44, 87013},
    {"Londrina", "PR", 43, 86010},
    {"Cascavel", "PR", 45, 85801},
    {"Curitiba", "PR", 41, 80010},
    {"Ponta Grossa", "PR", 42, 84010},
    {"Umuarama", "PR", 44, 87501},
    {"Toledo", "PR", 45, 85900},
    {"Guarapuava", "PR", 42, 85010},
    {"Paranavaí", "PR", 44, 87701},
    {"Presidente Prudente", "SP", 18, 19010},
    {"Ribeirão Preto", "SP", 16, 14010},
    {"São José do Rio Preto", "SP", 17, 15010},
    {"Araçatuba", "SP", 18, 16010},
    {"Campinas", "SP", 19, 13010},
    {"São Paulo", "SP", 11, 1310},
    {"Campo Grande", "MS", 67, 79002},
    {"Dourados", "MS", 67, 79804},
    {"Três Lagoas", "MS", 67, 79601},
    {"Cuiabá", "MT", 65, 78005},
    {"Rondonópolis", "MT", 66, 78700},
    {"Sinop", "MT", 66, 78550},
    {"Sorriso", "MT", 66, 78890},
    {"Goiânia", "GO", 62, 74015},
    {"Rio Verde", "GO", 64, 75901},
    {"Jataí", "GO", 64, 75800},
    {"Uberlândia", "MG", 34, 38400},
    {"Uberaba", "MG", 34, 38010},
    {"Belo Horizonte", "MG", 31, 30130},
    {"Chapecó", "SC", 49, 89801},
    {"Passo Fundo", "RS", 54, 99010},
    {"Porto Alegre", "RS", 51, 90010},
    {"Barreiras", "BA", 77, 47801},
    {"Araguaína", "TO", 63, 77804},
    {"Imperatriz", "MA", 99, 65900},
}};

// addPersonEntity picks one for ENDERECO; the house number is drawn separately, 10 to 2900.
inline constexpr std::array<std::string_view, 24> kStreets = {
    "Avenida Brasil", "Rua XV de Novembro", "Avenida Paraná", "Rua Sete de Setembro",
    "Rua Tiradentes", "Avenida Getúlio Vargas", "Rua Santos Dumont", "Rua Duque de Caxias",
    "Avenida Presidente Kennedy", "Rua Marechal Deodoro", "Rua Rui Barbosa", "Avenida Tiradentes",
    "Rua Dom Pedro II", "Rua Barão do Rio Branco", "Avenida São Paulo", "Rua Castro Alves",
    "Rua Goiás", "Rua Mato Grosso", "Avenida Independência", "Rua Professor Lauro Werneck",
    "Avenida Colombo", "Rua Pioneiro José Bonifácio", "Rua das Palmeiras", "Avenida Cerro Azul",
};

// addPersonEntity picks one for BAIRRO.
inline constexpr std::array<std::string_view, 18> kNeighbourhoods = {
    "Centro", "Zona 7", "Jardim América", "Vila Operária", "Jardim Alvorada", "Parque Industrial",
    "Vila Nova", "Jardim Europa", "Santa Cruz", "São Cristóvão", "Jardim Universitário",
    "Vila Esperança", "Distrito Industrial", "Jardim Paulista", "Bela Vista", "Boa Vista",
    "Jardim Panorama", "Vila Morangueira",
};

// Entry 0 has no kilometre suffix; the other eleven end in "Km".
inline constexpr std::array<std::string_view, 12> kRuralRoads = {
    "Estrada Rural", "Rodovia PR-317, Km", "Rodovia BR-376, Km", "Estrada do Sertão, Km",
    "Rodovia MS-040, Km", "Rodovia BR-163, Km", "Estrada Municipal, Km", "Rodovia SP-294, Km",
    "Rodovia GO-174, Km", "Estrada Boiadeira, Km", "Rodovia MT-130, Km", "Linha São Pedro, Km",
};

inline constexpr std::array<std::string_view, 6> kEmailDomains = {
    "gmail.com", "hotmail.com", "outlook.com", "yahoo.com.br", "uol.com.br", "terra.com.br",
};

// Team plans store indices into this table (-1 for none), and addTeam uses the same index into
// ctx_.reference.groupIds; bulk teams draw an index from 0 to size − 1.
inline constexpr std::array<std::string_view, 6> kRegionGroups = {
    "Norte do Paraná", "Oeste do Paraná", "Mato Grosso do Sul", "Mato Grosso",
    "Goiás e Triângulo Mineiro", "Oeste Paulista",
};

// What the trucks carry: kind of package, weight of one package in kg and
// the ranges of package count and value per package.
struct Cargo {
    std::string_view nature;
    std::string_view packageKind;
    // Weight of one package in kg; equal bounds mean a fixed weight, such as 60 kg per sack of
    // soybeans.
    double kgLo, kgHi;
    // Range of the number of packages on one bill.
    int countLo, countHi;
    // Range of the value of one package.
    double priceLo, priceHi;
    bool liquid;   // volume in litres instead of cubic metres
    bool bulk;     // volume written on the bill
};

// Soybeans carry 400–620 sacks of 60 kg, so 24,000 to 37,200 kg; cattle for slaughter 16–22 head
// of 420–560 kg, so 6,720 to 12,320 kg. Milk is the only liquid entry: 15,000–30,000 litres at
// 1.03 kg give 15,450 to 30,900 kg. Six entries have bulk set.
inline constexpr std::array<Cargo, 12> kCargoes = {{
    {"Bovinos para abate", "Cabeças", 420, 560, 16, 22, 2800, 4200, false, false},
    {"Bovinos para recria", "Cabeças", 180, 260, 25, 40, 1600, 2400, false, false},
    {"Bezerros desmamados", "Cabeças", 150, 220, 30, 50, 1500, 2200, false, false},
    {"Suínos para abate", "Cabeças", 100, 130, 80, 120, 750, 1000, false, false},
    {"Soja em grãos", "Sacas", 60, 60, 400, 620, 110, 140, false, true},
    {"Milho em grãos", "Sacas", 60, 60, 400, 620, 45, 70, false, true},
    {"Farelo de soja", "Granel (t)", 1000, 1000, 25, 37, 1900, 2400, false, true},
    {"Ração para bovinos", "Sacos", 40, 40, 300, 700, 80, 120, false, false},
    {"Sal mineral", "Sacos", 25, 25, 400, 900, 90, 130, false, false},
    {"Fertilizante NPK", "Big bags", 1000, 1000, 20, 36, 2600, 3400, false, true},
    {"Calcário agrícola", "Granel (t)", 1000, 1000, 25, 35, 120, 180, false, true},
    {"Leite cru refrigerado", "Litros", 1.03, 1.03, 15000, 30000, 2.1, 2.6, true, true},
}};

// Collection kinds (ESPECIE_COBRANCA keys).
inline constexpr int kKindCash = 1, kKindCollection = 2, kKindWallet = 3, kKindCheque = 4, kKindCredit = 5, kKindDebit = 6;

}  // namespace vx::dbserver::demo
