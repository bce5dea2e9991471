#include "dbserver/DemoData.h"

#include "platform/db/Variant.h"
#include "platform/db/Connection.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx::dbserver {

namespace {

using vx::db::Bytes;
using vx::db::DateTime;
using vx::db::Variant;
using vx::db::BoundParam;
using vx::db::Connection;
using Params = std::vector<BoundParam>;

// ---------------------------------------------------------------------------
// Deterministic random numbers. Our own generator (splitmix64) and our own
// range reduction, so that a seed gives the same data with any standard
// library.
// ---------------------------------------------------------------------------

class Random {
public:
    explicit Random(unsigned seed) : state_(0x5EEDC0DE00000000ULL ^ seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // Uniform in [lo, hi].
    int between(int lo, int hi)
    {
        const auto span = static_cast<std::uint64_t>(static_cast<long long>(hi) - lo + 1);
        return lo + static_cast<int>(next() % span);
    }

    bool chance(int percent) { return between(1, 100) <= percent; }

    // Uniform amount in [lo, hi] with two decimals.
    double amount(double lo, double hi)
    {
        const auto cents = between(static_cast<int>(std::lround(lo * 100)),
                                   static_cast<int>(std::lround(hi * 100)));
        return cents / 100.0;
    }

    template <class T, std::size_t N>
    const T& pick(const std::array<T, N>& items)
    {
        return items[static_cast<std::size_t>(next() % N)];
    }

    template <class T>
    const T& pick(const std::vector<T>& items)
    {
        if (items.empty())
            throw std::logic_error("demo data: picking from an empty list");
        return items[static_cast<std::size_t>(next() % items.size())];
    }

private:
    std::uint64_t state_;
};

// ---------------------------------------------------------------------------
// Data tables
// ---------------------------------------------------------------------------

struct City {
    std::string_view name;
    std::string_view uf;
    int ddd;       // telephone area code
    int cepBase;   // first five digits of the city's postal codes
};

// Cattle, grain and feed country, where the freight bills travel.
constexpr std::array<City, 34> kCities = {{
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

constexpr std::array<std::string_view, 30> kMaleNames = {
    "João", "José", "Antônio", "Francisco", "Carlos", "Paulo", "Pedro", "Lucas",
    "Luiz", "Marcos", "Luís", "Gabriel", "Rafael", "Daniel", "Marcelo", "Bruno",
    "Eduardo", "Felipe", "Rodrigo", "Sérgio", "Fábio", "André", "Ricardo", "Jorge",
    "Márcio", "Gustavo", "Leandro", "Mateus", "Vinícius", "Otávio",
};

constexpr std::array<std::string_view, 30> kFemaleNames = {
    "Maria", "Ana", "Francisca", "Antônia", "Adriana", "Juliana", "Márcia", "Fernanda",
    "Patrícia", "Aline", "Sandra", "Camila", "Amanda", "Bruna", "Jéssica", "Letícia",
    "Júlia", "Luciana", "Vanessa", "Mariana", "Gabriela", "Renata", "Cláudia", "Simone",
    "Débora", "Tatiane", "Beatriz", "Larissa", "Helena", "Lúcia",
};

constexpr std::array<std::string_view, 40> kSurnames = {
    "Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira",
    "Lima", "Gomes", "Costa", "Ribeiro", "Martins", "Carvalho", "Almeida", "Lopes",
    "Soares", "Fernandes", "Vieira", "Barbosa", "Rocha", "Dias", "Nascimento", "Andrade",
    "Moreira", "Nunes", "Marques", "Machado", "Mendes", "Freitas", "Cardoso", "Ramos",
    "Gonçalves", "Santana", "Teixeira", "Araújo", "Correia", "Pinto", "Moraes", "Batista",
};

// Family names written with their particle, used in the middle of a name
// ("Maria Aparecida de Oliveira Santos").
constexpr std::array<std::string_view, 16> kLinkedSurnames = {
    "da Silva", "dos Santos", "de Oliveira", "de Souza", "da Costa", "de Almeida", "da Rocha", "de Lima",
    "dos Reis", "de Carvalho", "do Nascimento", "de Moraes", "de Freitas", "da Cruz", "de Paula", "de Jesus",
};

constexpr std::array<std::string_view, 24> kStreets = {
    "Avenida Brasil", "Rua XV de Novembro", "Avenida Paraná", "Rua Sete de Setembro",
    "Rua Tiradentes", "Avenida Getúlio Vargas", "Rua Santos Dumont", "Rua Duque de Caxias",
    "Avenida Presidente Kennedy", "Rua Marechal Deodoro", "Rua Rui Barbosa", "Avenida Tiradentes",
    "Rua Dom Pedro II", "Rua Barão do Rio Branco", "Avenida São Paulo", "Rua Castro Alves",
    "Rua Goiás", "Rua Mato Grosso", "Avenida Independência", "Rua Professor Lauro Werneck",
    "Avenida Colombo", "Rua Pioneiro José Bonifácio", "Rua das Palmeiras", "Avenida Cerro Azul",
};

constexpr std::array<std::string_view, 18> kNeighbourhoods = {
    "Centro", "Zona 7", "Jardim América", "Vila Operária", "Jardim Alvorada", "Parque Industrial",
    "Vila Nova", "Jardim Europa", "Santa Cruz", "São Cristóvão", "Jardim Universitário",
    "Vila Esperança", "Distrito Industrial", "Jardim Paulista", "Bela Vista", "Boa Vista",
    "Jardim Panorama", "Vila Morangueira",
};

constexpr std::array<std::string_view, 24> kFarmNames = {
    "Fazenda Santa Rita", "Fazenda São João", "Sítio Boa Esperança", "Fazenda Três Irmãos",
    "Fazenda Bela Vista", "Sítio Santo Antônio", "Fazenda Água Limpa", "Fazenda Pôr do Sol",
    "Fazenda Primavera", "Estância Recanto Verde", "Fazenda Capão Alto", "Sítio São Francisco",
    "Fazenda Nossa Senhora Aparecida", "Fazenda Rio Claro", "Fazenda Boa Vista do Ivaí",
    "Fazenda Santa Helena", "Sítio Palmital", "Fazenda Ribeirão Bonito", "Fazenda Cachoeira",
    "Fazenda Barra Grande", "Estância Vale do Sol", "Fazenda Morro Alto", "Fazenda Campo Bom",
    "Sítio Alvorada",
};

constexpr std::array<std::string_view, 12> kRuralRoads = {
    "Estrada Rural", "Rodovia PR-317, Km", "Rodovia BR-376, Km", "Estrada do Sertão, Km",
    "Rodovia MS-040, Km", "Rodovia BR-163, Km", "Estrada Municipal, Km", "Rodovia SP-294, Km",
    "Rodovia GO-174, Km", "Estrada Boiadeira, Km", "Rodovia MT-130, Km", "Linha São Pedro, Km",
};

// Business customers and suppliers: a trade and a proper name make the
// registered name ("Frigorífico" + "Bom Pasto" + " Ltda").
constexpr std::array<std::string_view, 12> kTrades = {
    "Frigorífico", "Cerealista", "Comercial Agropecuária", "Laticínios", "Cooperativa Agroindustrial",
    "Casa Agropecuária", "Indústria de Rações", "Armazéns Gerais", "Agroindustrial", "Distribuidora de Insumos",
    "Nutrição Animal", "Comércio de Cereais",
};

constexpr std::array<std::string_view, 20> kBusinessNames = {
    "Bom Pasto", "Vale Verde", "Santa Clara", "Terra Roxa", "Boa Safra", "Campo Novo", "Nova Aliança",
    "Rio Paraná", "Horizonte", "Cerrado", "Planalto", "Três Fronteiras", "Serra Dourada", "Primavera",
    "Sol Nascente", "Estrela do Sul", "Ouro Verde", "Araguaia", "Paranapanema", "Iguaçu",
};

constexpr std::array<std::string_view, 5> kLegalForms = {" Ltda", " Ltda", " S.A.", " Eireli", " Ltda - ME"};

constexpr std::array<std::string_view, 6> kEmailDomains = {
    "gmail.com", "hotmail.com", "outlook.com", "yahoo.com.br", "uol.com.br", "terra.com.br",
};

constexpr std::array<std::string_view, 6> kRegionGroups = {
    "Norte do Paraná", "Oeste do Paraná", "Mato Grosso do Sul", "Mato Grosso",
    "Goiás e Triângulo Mineiro", "Oeste Paulista",
};

constexpr std::array<std::string_view, 6> kLoadingSchedules = {
    "SEG/QUA/SEX", "TER/QUI", "DIARIO", "SEMANAL", "QUINZENAL", "SEG A SAB",
};

struct Carrier {
    std::string_view name;
    std::size_t city;  // index into kCities
};

constexpr std::array<Carrier, 6> kCarriers = {{
    {"Transportadora Boiadeira Estrela Ltda", 0},
    {"Rodoviário Cerrado Cargas Ltda", 15},
    {"Expresso Vale do Paranapanema Ltda", 9},
    {"Translima Transportes de Animais Ltda", 18},
    {"Rota Oeste Logística e Transportes S.A.", 2},
    {"Transportes Irmãos Bertolini Ltda", 28},
}};

// What the trucks carry: kind of package, weight of one package in kg and
// the ranges of package count and value per package.
struct Cargo {
    std::string_view nature;
    std::string_view packageKind;
    double kgLo, kgHi;
    int countLo, countHi;
    double priceLo, priceHi;
    bool liquid;   // volume in litres instead of cubic metres
    bool bulk;     // volume written on the bill
};

constexpr std::array<Cargo, 12> kCargoes = {{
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

constexpr std::array<std::string_view, 6> kOneLineRemarks = {
    "Carga conferida na origem.",
    "Entregar no período da manhã.",
    "Animais vacinados contra febre aftosa.",
    "Descarga por conta do destinatário.",
    "Mercadoria segurada conforme apólice vigente.",
    "Frete combinado por tonelada transportada.",
};

constexpr std::array<std::string_view, 4> kMultiLineRemarks = {
    "GTA nº 458712 - série B\r\nAnimais vacinados contra febre aftosa.\r\nDescarga no curral 3.",
    "Carga lonada e amarrada.\r\nEntregar no armazém 2, portão lateral.",
    "Pedágios pagos pelo remetente.\r\nAgendar descarga pelo telefone com 24 h de antecedência.\r\nNão aceitar devolução parcial.",
    "Nota fiscal do produtor nº 003215.\r\nPeso conferido na balança da cooperativa.",
};

// The ten agent types and how many of each a scale-1 sales force holds.
struct AgentMix {
    char type;
    int count;
};

constexpr std::array<AgentMix, 10> kAgentMix = {{
    {'G', 3}, {'S', 5}, {'V', 12}, {'R', 8}, {'D', 2},
    {'P', 2}, {'T', 2}, {'M', 2}, {'O', 2}, {'A', 2},
}};

// The hand-picked teams. Member tokens: "G0" / "S1" name the n-th manager or
// supervisor (who may be in several teams); any other letter takes the next
// agent of that type not yet in a team. Users: "DEMO", "CONSULTA" or "#n"
// for the n-th office employee, with ":1" when the user sees the team's orders.
struct TeamPlan {
    int code;
    std::string_view description;
    std::string_view schedule;   // empty: no loading schedule
    int group;                   // index into kRegionGroups, -1: none
    std::string_view members;
    std::string_view users;
};

constexpr std::array<TeamPlan, 7> kTeams = {{
    {10, "Vendas Internas Maringá", "SEG/QUA/SEX", 0, "V V V V", "DEMO:1"},
    {20, "Supervisão Oeste do Paraná", "", -1, "S0 R V", "#0:1 #1:0 #2:1"},
    {30, "Gerência Mato Grosso do Sul", "TER/QUI", 2, "G0 S1 V R T", "DEMO:0 #3:1"},
    {40, "Gerência Mato Grosso", "DIARIO", 3, "G0 G1 V M", "#4:0"},
    {50, "Televendas", "", -1, "G1 O A", "#1:1 #5:0"},
    {60, "Filiais e Representantes", "SEMANAL", 5, "S1 D R P", ""},
    {70, "Equipe Goiás (em formação)", "", 4, "", ""},
}};

// ---------------------------------------------------------------------------
// Text helpers
// ---------------------------------------------------------------------------

std::string str(std::string_view s) { return std::string(s); }

std::string zeroPad(long long value, int width)
{
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

// Portuguese letters without their accents (UTF-8 in, ASCII out); other
// non-ASCII characters are dropped.
std::string foldAccents(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            continue;
        }
        if (c == 0xC3 && i + 1 < text.size()) {
            const auto d = static_cast<unsigned char>(text[++i]);
            constexpr std::string_view upper = "AAAAAAACEEEEIIIIDNOOOOO*OUUUUY";  // 0x80..0x9D
            constexpr std::string_view lower = "aaaaaaaceeeeiiiidnooooo/ouuuuy";  // 0xA0..0xBD
            if (d >= 0x80 && d < 0x80 + upper.size())
                out += upper[d - 0x80];
            else if (d >= 0xA0 && d < 0xA0 + lower.size())
                out += lower[d - 0xA0];
            continue;
        }
        // Skip the continuation bytes of any other character.
        while (i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xC0) == 0x80)
            ++i;
    }
    return out;
}

// Lower-case letters and digits only: e-mail parts and domains.
std::string slug(std::string_view text)
{
    std::string out;
    for (const char ch : foldAccents(text)) {
        if (ch >= 'A' && ch <= 'Z')
            out += static_cast<char>(ch - 'A' + 'a');
        else if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9'))
            out += ch;
    }
    return out;
}

std::string upperAscii(std::string_view text)
{
    std::string out;
    for (const char ch : slug(text))
        out += (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    return out;
}

double round2(double v) { return std::round(v * 100.0) / 100.0; }
double round4(double v) { return std::round(v * 10000.0) / 10000.0; }

// ---------------------------------------------------------------------------
// Brazilian documents and contacts
// ---------------------------------------------------------------------------

std::vector<int> randomDigits(Random& rnd, int count)
{
    std::vector<int> d;
    for (int i = 0; i < count; ++i)
        d.push_back(rnd.between(0, 9));
    return d;
}

// Modulo-11 check digit as CPF and CNPJ use it.
int mod11Digit(const std::vector<int>& digits, const std::vector<int>& weights)
{
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
        sum += digits[i] * weights[i];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

std::string joinDigits(const std::vector<int>& d, std::size_t from, std::size_t to)
{
    std::string s;
    for (std::size_t i = from; i < to; ++i)
        s += static_cast<char>('0' + d[i]);
    return s;
}

// '000.000.000-00' with valid check digits.
std::string makeCpf(Random& rnd)
{
    std::vector<int> d = randomDigits(rnd, 9);
    if (std::all_of(d.begin(), d.end(), [&](int x) { return x == d[0]; }))
        d[8] = (d[8] + 1) % 10;  // repeated digits are not valid CPFs
    d.push_back(mod11Digit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    d.push_back(mod11Digit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return joinDigits(d, 0, 3) + "." + joinDigits(d, 3, 6) + "." + joinDigits(d, 6, 9) + "-" +
           joinDigits(d, 9, 11);
}

// '00.000.000/0001-00' with valid check digits; `branch` is the
// establishment number (0001 the head office).
std::string makeCnpj(Random& rnd, int branch = 1)
{
    std::vector<int> d = randomDigits(rnd, 8);
    if (d[0] == 0)
        d[0] = rnd.between(1, 9);
    for (const char ch : zeroPad(branch, 4))
        d.push_back(ch - '0');
    d.push_back(mod11Digit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    d.push_back(mod11Digit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return joinDigits(d, 0, 2) + "." + joinDigits(d, 2, 5) + "." + joinDigits(d, 5, 8) + "/" +
           joinDigits(d, 8, 12) + "-" + joinDigits(d, 12, 14);
}

// Identity card number, '00.000.000-0' (the check character may be X).
std::string makeRg(Random& rnd)
{
    const auto d = randomDigits(rnd, 8);
    const int check = rnd.between(0, 10);
    return joinDigits(d, 0, 2) + "." + joinDigits(d, 2, 5) + "." + joinDigits(d, 5, 8) + "-" +
           (check == 10 ? std::string("X") : std::to_string(check));
}

// State registration in the usual shape of the state.
std::string makeStateRegistration(Random& rnd, std::string_view uf)
{
    const auto d = randomDigits(rnd, 12);
    if (uf == "SP")
        return joinDigits(d, 0, 3) + "." + joinDigits(d, 3, 6) + "." + joinDigits(d, 6, 9) + "." +
               joinDigits(d, 9, 12);
    if (uf == "PR")
        return joinDigits(d, 0, 8) + "-" + joinDigits(d, 8, 10);
    return joinDigits(d, 0, 9);
}

std::string makeLandline(Random& rnd, int ddd)
{
    return "(" + std::to_string(ddd) + ") " + std::to_string(rnd.between(3001, 3499)) + "-" +
           zeroPad(rnd.between(0, 9999), 4);
}

std::string makeMobile(Random& rnd, int ddd)
{
    return "(" + std::to_string(ddd) + ") 9" + std::to_string(rnd.between(8100, 9999)) + "-" +
           zeroPad(rnd.between(0, 9999), 4);
}

// Vehicle plate: the Mercosul form (ABC1D23) or the older one (ABC-1234).
std::string makePlate(Random& rnd)
{
    std::string p;
    for (int i = 0; i < 3; ++i)
        p += static_cast<char>('A' + rnd.between(0, 25));
    if (rnd.chance(55)) {
        p += static_cast<char>('0' + rnd.between(0, 9));
        p += static_cast<char>('A' + rnd.between(0, 9));
        p += zeroPad(rnd.between(0, 99), 2);
    } else {
        p += "-" + zeroPad(rnd.between(0, 9999), 4);
    }
    return p;
}

std::string makeCnh(Random& rnd)
{
    const auto d = randomDigits(rnd, 11);
    return joinDigits(d, 0, 11);
}

struct PersonName {
    std::string full;
    std::string first;
    std::string last;
};

// First name (sometimes two), an optional middle family name and the last
// family name; `femalePercent` of the names are women's.
PersonName makePersonName(Random& rnd, int femalePercent = 45)
{
    const bool female = rnd.chance(femalePercent);
    const auto& firstNames = female ? kFemaleNames : kMaleNames;
    PersonName n;
    n.first = str(rnd.pick(firstNames));
    n.full = n.first;
    if (rnd.chance(30)) {
        const std::string second = str(rnd.pick(firstNames));
        if (second != n.first)
            n.full += " " + second;
    }
    std::string middle;
    const int kind = rnd.between(1, 10);
    if (kind <= 5)
        middle = str(rnd.pick(kLinkedSurnames));
    else if (kind <= 8)
        middle = str(rnd.pick(kSurnames));
    if (!middle.empty())
        n.full += " " + middle;
    do {
        n.last = str(rnd.pick(kSurnames));
    } while (middle.size() >= n.last.size() && middle.compare(middle.size() - n.last.size(), n.last.size(), n.last) == 0);
    n.full += " " + n.last;
    return n;
}

std::string personEmail(Random& rnd, const PersonName& n)
{
    return slug(n.first) + "." + slug(n.last) + (rnd.chance(40) ? std::to_string(rnd.between(1, 99)) : "") +
           "@" + str(rnd.pick(kEmailDomains));
}

// 'NNNNN-NNN'.
std::string formatCep(int five, int three) { return zeroPad(five, 5) + "-" + zeroPad(three, 3); }

// ---------------------------------------------------------------------------
// A small company logo: a 64 x 32 PNG built in code (stored deflate block,
// CRC-32 and Adler-32 computed here), so that no image library is needed.
// ---------------------------------------------------------------------------

constexpr std::array<std::uint32_t, 256> makeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1U) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kCrcTable = makeCrcTable();

std::uint32_t crc32(std::string_view bytes)
{
    std::uint32_t c = 0xFFFFFFFFU;
    for (const char ch : bytes)
        c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFU] ^ (c >> 8);
    return c ^ 0xFFFFFFFFU;
}

std::uint32_t adler32(std::string_view bytes)
{
    std::uint32_t a = 1, b = 0;
    for (const char ch : bytes) {
        a = (a + static_cast<unsigned char>(ch)) % 65521U;
        b = (b + a) % 65521U;
    }
    return (b << 16) | a;
}

void appendBigEndian(std::string& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFFU);
}

void appendChunk(std::string& png, std::string_view type, const std::string& data)
{
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    std::string typed = str(type) + data;
    png += typed;
    appendBigEndian(png, crc32(typed));
}

std::string makeLogoPng()
{
    constexpr int width = 64, height = 32;
    // Raw scanlines (filter byte 0, then RGB): green field, a golden sun,
    // a white "V" of two slanted bars.
    std::string raw;
    for (int y = 0; y < height; ++y) {
        raw += '\0';
        for (int x = 0; x < width; ++x) {
            unsigned char r = 0x1B, g = 0x5E, b = 0x20;
            const int sx = x - 50, sy = y - 9;
            if (sx * sx + sy * sy <= 30) {
                r = 0xF9; g = 0xC7; b = 0x2D;
            }
            const int left = 8 + (y * 12) / 26;     // left bar runs from x 8 to 20
            const int right = 32 - (y * 12) / 26;   // right bar from x 32 to 20
            if (y >= 3 && y <= 28 && ((x >= left && x < left + 4) || (x > right - 4 && x <= right))) {
                r = 0xFF; g = 0xFF; b = 0xFF;
            }
            if (y >= 29 && y <= 30 && x >= 4 && x <= 59) {
                r = 0xF9; g = 0xC7; b = 0x2D;   // a golden rule under the mark
            }
            raw += static_cast<char>(r);
            raw += static_cast<char>(g);
            raw += static_cast<char>(b);
        }
    }

    std::string png = "\x89PNG\r\n\x1A\n";
    std::string header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += std::string("\x08\x02\x00\x00\x00", 5);  // 8 bits, RGB, deflate, no filter set, no interlace
    appendChunk(png, "IHDR", header);

    // zlib stream holding one stored (uncompressed) deflate block.
    std::string zlib = "\x78\x01";
    const auto len = static_cast<std::uint16_t>(raw.size());
    const auto nlen = static_cast<std::uint16_t>(~len);
    zlib += '\x01';  // final block, stored
    zlib += static_cast<char>(len & 0xFFU);
    zlib += static_cast<char>(len >> 8);
    zlib += static_cast<char>(nlen & 0xFFU);
    zlib += static_cast<char>(nlen >> 8);
    zlib += raw;
    appendBigEndian(zlib, adler32(raw));
    appendChunk(png, "IDAT", zlib);
    appendChunk(png, "IEND", {});
    return png;
}

// ---------------------------------------------------------------------------
// Dates: the demo's clock stops on a fixed day, so that data does not
// depend on when it is generated.
// ---------------------------------------------------------------------------

DateTime day(int y, int m, int d, int hh = 0, int mi = 0) { return vx::db::dateTimeFromParts(y, m, d, hh, mi, 0); }
DateTime plusDays(DateTime t, double days) { return DateTime{t.days + days}; }
DateTime dateOnly(DateTime t) { return DateTime{std::floor(t.days)}; }

DateTime firstIssueDay() { return day(2024, 9, 2); }
constexpr int kIssueSpanDays = 540;   // to February 2026
DateTime referenceDay() { return day(2026, 3, 2); }

// ---------------------------------------------------------------------------
// Freight-bill cases
// ---------------------------------------------------------------------------

enum class Party {
    RuralWithProperty,      // producer (flag 1) and one of his properties
    RuralMissingProperty,   // producer whose property id finds no property
    RuralWithoutProperty,   // producer, no property chosen on the bill
    Business,               // flag 0
    BusinessNullFlag,       // flag null
    Flag2,                  // flag 2: not rural either
};

enum class TypedAddress { Null, Filled, Empty };
enum class Payment { Cash, Collection, Wallet, Cheque, CreditCard, DebitCard, Mixed, NoTitles, NoInvoice };
enum class Remarks { None, OneLine, MultiLine };
enum class Carried { None, Typed, Linked, Both };

struct BillCase {
    Party sender;
    Party recipient;
    TypedAddress recipientAddress;
    bool consignee;
    int whoPays;          // 0 pago, 1 a pagar, 3 pago por
    Payment payment;
    bool carrier;
    bool driver;
    Remarks remarks;
    char situation;
    Carried carried;
    double cfop;
};

// One bill per case the prints tell apart; the first one carries values
// fixed on purpose (freight 1234.5). Each case: sender, recipient, typed
// delivery address, consignee, who pays, payment; then carrier, driver,
// remarks, situation, carried invoice, CFOP.
constexpr std::array<BillCase, 12> kBillCases = {{
    {Party::RuralWithProperty, Party::Business, TypedAddress::Null, false, 0, Payment::Cash,
     true, true, Remarks::OneLine, 'I', Carried::Linked, 5352},
    {Party::Business, Party::RuralWithProperty, TypedAddress::Filled, true, 1, Payment::Collection,
     false, true, Remarks::MultiLine, 'P', Carried::Typed, 5356},
    {Party::RuralMissingProperty, Party::Flag2, TypedAddress::Null, true, 3, Payment::Wallet,
     true, false, Remarks::None, 'I', Carried::None, 6352.1},
    {Party::BusinessNullFlag, Party::RuralWithProperty, TypedAddress::Empty, false, 0, Payment::Cheque,
     true, true, Remarks::None, 'P', Carried::Both, 5352.1},
    {Party::RuralWithProperty, Party::RuralWithProperty, TypedAddress::Filled, false, 1, Payment::CreditCard,
     false, false, Remarks::MultiLine, 'I', Carried::Linked, 5356.1},
    {Party::Business, Party::Business, TypedAddress::Null, true, 3, Payment::NoTitles,
     true, true, Remarks::OneLine, 'P', Carried::Typed, 6353},
    {Party::RuralWithProperty, Party::BusinessNullFlag, TypedAddress::Null, false, 0, Payment::NoInvoice,
     false, true, Remarks::None, 'C', Carried::None, 5352},
    {Party::Flag2, Party::RuralMissingProperty, TypedAddress::Filled, false, 1, Payment::Cash,
     true, false, Remarks::MultiLine, 'C', Carried::Linked, 6356},
    {Party::RuralWithoutProperty, Party::Business, TypedAddress::Null, true, 0, Payment::Mixed,
     false, false, Remarks::OneLine, 'I', Carried::Typed, 5932},
    {Party::Business, Party::RuralWithoutProperty, TypedAddress::Null, false, 3, Payment::Collection,
     true, true, Remarks::None, 'P', Carried::None, 6352},
    {Party::Flag2, Party::Business, TypedAddress::Filled, true, 1, Payment::CreditCard,
     true, true, Remarks::None, 'I', Carried::Both, 6353.2},
    {Party::BusinessNullFlag, Party::Flag2, TypedAddress::Null, false, 0, Payment::Cash,
     false, false, Remarks::OneLine, 'P', Carried::None, 5353},
}};

// A property id that no property has: a bill typed for a property that was
// removed later.
constexpr long long kRemovedPropertyId = 999999;

// Collection kinds (ESPECIE_COBRANCA keys).
constexpr int kKindCash = 1, kKindCollection = 2, kKindWallet = 3, kKindCheque = 4, kKindCredit = 5, kKindDebit = 6;

// ---------------------------------------------------------------------------
// The generator
// ---------------------------------------------------------------------------

struct Entity {
    long long id = 0;
    std::string name;
    std::size_t city = 0;
    std::string address;   // street and number
    int ruralFlag = -1;    // -1: null
    std::vector<long long> properties;
};

struct Employee {
    long long id = 0;
    std::string userName;  // empty for drivers
    std::string name;
};

// Open transaction that is rolled back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(c) { c_.startTransaction(); }
    ~Transaction()
    {
        if (open_) {
            try {
                c_.rollback();
            } catch (...) {
                // The original failure is what the caller needs to see.
            }
        }
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit()
    {
        c_.commit();
        open_ = false;
    }

private:
    Connection& c_;
    bool open_ = true;
};

class DemoGenerator {
public:
    DemoGenerator(Connection& c, const DemoOptions& o) : c_(c), rnd_(o.seed), scale_(o.scale) {}

    void run()
    {
        referenceData();
        companies();
        configuration();
        users();
        salesForce();
        salesTeams();
        entities();
        drivers();
        carriers();
        freightBills();
        pendingInconsistencies();
    }

private:
    // Runs one statement; a failure names the statement's target, which the
    // server's message alone does not tell.
    void exec(const char* sql, const Params& params)
    {
        try {
            c_.execute(sql, params);
        } catch (const std::exception& e) {
            const std::string_view text(sql);
            throw std::runtime_error(std::string(e.what()) + " [demo data: " + std::string(text.substr(0, 48)) + "...]");
        }
    }

    long long nextKey(const std::string& sequence)
    {
        const auto rs = c_.execute("SELECT " + sequence + ".NEXTVAL FROM DUAL");
        return rs.rows.at(0).at(0).toInt();
    }

    const City& city(std::size_t i) const { return kCities.at(i); }
    std::size_t randomCity() { return static_cast<std::size_t>(rnd_.between(0, kCities.size() - 1)); }

    std::string randomCep(std::size_t cityIndex) { return rnd_.pick(cepsByCity_.at(cityIndex)); }

    std::string streetAddress()
    {
        return str(rnd_.pick(kStreets)) + ", " + std::to_string(rnd_.between(12, 4890));
    }

    // --- reference data: places, groups, cargo natures, collection kinds ---

    void referenceData()
    {
        for (std::size_t i = 0; i < kCities.size(); ++i) {
            const long long id = nextKey("VOREX_FIN.SQ_CIDADE");
            cityIds_.push_back(id);
            exec("INSERT INTO VOREX_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (:ID, :DESCRICAO, :UF)",
                 {{"ID", id}, {"DESCRICAO", str(city(i).name)}, {"UF", str(city(i).uf)}});
            postalCodes(i, id);
        }

        for (const auto group : kRegionGroups) {
            const long long id = nextKey("VOREX_FIN.SQ_GRUPO_REGIAO_VENDA");
            groupIds_.push_back(id);
            exec("INSERT INTO VOREX_FIN.GRUPO_REGIAO_VENDA (ID_GRUPO_REGIAO_VENDA, DESCRICAO) VALUES (:ID, :DESCRICAO)",
                 {{"ID", id}, {"DESCRICAO", str(group)}});
        }

        for (const auto& cargo : kCargoes) {
            const long long id = nextKey("VOREX_PEC.SQ_NATUREZA_CARGA");
            cargoIds_.push_back(id);
            exec("INSERT INTO VOREX_PEC.NATUREZA_CARGA (ID_NATUREZA_CARGA, DESCRICAO) VALUES (:ID, :DESCRICAO)",
                 {{"ID", id}, {"DESCRICAO", str(cargo.nature)}});
        }

        struct Kind {
            int id;
            const char* type;
            const char* description;
        };
        constexpr std::array<Kind, 6> kinds = {{
            {kKindCash, "AV", "À Vista"},
            {kKindCollection, "CO", "Cobrança Bancária"},
            {kKindWallet, "CA", "Carteira"},
            {kKindCheque, "CH", "Cheque-Pré"},
            {kKindCredit, "CT", "Cartão de Crédito"},
            {kKindDebit, "CD", "Cartão de Débito"},
        }};
        for (const auto& k : kinds)
            exec("INSERT INTO VOREX_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO, DESCRICAO) "
                 "VALUES (:ID, :TIPO, :DESCRICAO)",
                 {{"ID", k.id}, {"TIPO", k.type}, {"DESCRICAO", k.description}});
    }

    // Four street codes and the rural code of a city.
    void postalCodes(std::size_t cityIndex, long long cityId)
    {
        std::vector<std::string> ceps;
        const int base = city(cityIndex).cepBase;
        std::set<int> used;
        for (int k = 0; k < 4; ++k) {
            int suffix = 0;
            do {
                suffix = rnd_.between(0, 89) * 10;
            } while (!used.insert(suffix).second);
            const std::string cep = formatCep(base, suffix);
            ceps.push_back(cep);
            exec("INSERT INTO VOREX_FIN.CEP (CEP, CODIGO_CIDADE, LOGRADOURO, BAIRRO) "
                 "VALUES (:CEP, :CIDADE, :LOGRADOURO, :BAIRRO)",
                 {{"CEP", cep}, {"CIDADE", cityId}, {"LOGRADOURO", str(rnd_.pick(kStreets))},
                  {"BAIRRO", str(rnd_.pick(kNeighbourhoods))}});
        }
        const std::string rural = formatCep(base + 89, 999);
        ruralCepByCity_.push_back(rural);
        exec("INSERT INTO VOREX_FIN.CEP (CEP, CODIGO_CIDADE, LOGRADOURO, BAIRRO) "
             "VALUES (:CEP, :CIDADE, :LOGRADOURO, :BAIRRO)",
             {{"CEP", rural}, {"CIDADE", cityId}, {"LOGRADOURO", "Zona Rural"}, {"BAIRRO", "Zona Rural"}});
        cepsByCity_.push_back(std::move(ceps));
    }

    // --- companies and configuration ---

    void companies()
    {
        struct Company {
            int code;
            const char* name;
            const char* tradeName;
            std::size_t city;
            bool logo;
        };
        // Company 1 has a logo; the others print without one.
        constexpr std::array<Company, 3> list = {{
            {1, "Agropecuária Campo Verde Ltda", "Campo Verde", 0, true},
            {2, "Campo Verde Transportes e Logística Ltda", "CV Transportes", 15, false},
            {3, "Cerealista Vale do Ivaí Ltda", "Vale do Ivaí Cereais", 1, false},
        }};
        for (const auto& co : list) {
            const City& ci = city(co.city);
            exec("INSERT INTO VOREX_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ, "
                 "INSCRICAO_ESTADUAL, ENDERECO, NUMERO, BAIRRO, CEP, CIDADE, UF, FONE, E_MAIL, LOGOTIPO) "
                 "VALUES (:CODIGO, :RAZAO_SOCIAL, :NOME_FANTASIA, :CNPJ, :IE, :ENDERECO, :NUMERO, :BAIRRO, "
                 ":CEP, :CIDADE, :UF, :FONE, :E_MAIL, :LOGOTIPO)",
                 {{"CODIGO", co.code},
                  {"RAZAO_SOCIAL", co.name},
                  {"NOME_FANTASIA", co.tradeName},
                  {"CNPJ", makeCnpj(rnd_)},
                  {"IE", makeStateRegistration(rnd_, ci.uf)},
                  {"ENDERECO", str(rnd_.pick(kStreets))},
                  {"NUMERO", std::to_string(rnd_.between(100, 3500))},
                  {"BAIRRO", "Parque Industrial"},
                  {"CEP", randomCep(co.city)},
                  {"CIDADE", str(ci.name)},
                  {"UF", str(ci.uf)},
                  {"FONE", makeLandline(rnd_, ci.ddd)},
                  {"E_MAIL", "contato@" + slug(co.tradeName) + ".com.br"},
                  {"LOGOTIPO", co.logo ? Variant(Bytes{makeLogoPng()}) : Variant()}});
        }
    }

    void configuration()
    {
        exec("INSERT INTO VOREX.CONFIG_VOREX (ID, NOME_SISTEMA, VERSAO, CODIGO_EMPRESA_PADRAO, "
             "ALIQUOTA_ICMS_PADRAO, DIAS_VENCIMENTO, DATA_INSTALACAO) "
             "VALUES (1, :NOME, :VERSAO, :EMPRESA, :ALIQUOTA, :DIAS, :DATA)",
             {{"NOME", "Vorex - Gestão Comercial e Fretes"},
              {"VERSAO", "3.8.2"},
              {"EMPRESA", 1},
              {"ALIQUOTA", 12.0},
              {"DIAS", 30},
              {"DATA", day(2024, 8, 5, 9, 30)}});
    }

    // --- users: logins, their employees and their rights ---

    void addUser(const std::string& userName, const std::string& name, const std::string& email,
                 const std::optional<std::array<int, 3>>& denied)
    {
        exec("INSERT INTO VOREX.USUARIO (USERNAME, NOME, E_MAIL, ATIVO, DATA_CADASTRO) "
             "VALUES (:USERNAME, :NOME, :E_MAIL, 1, :DATA)",
             {{"USERNAME", userName}, {"NOME", name}, {"E_MAIL", email},
              {"DATA", plusDays(day(2024, 8, 5, 10), rnd_.between(0, 120))}});
        if (denied)
            exec("INSERT INTO VOREX.USUARIO_PERMISSAO (USERNAME, NO_INSERT, NO_UPDATE, NO_DELETE) "
                 "VALUES (:USERNAME, :NO_INSERT, :NO_UPDATE, :NO_DELETE)",
                 {{"USERNAME", userName}, {"NO_INSERT", (*denied)[0]}, {"NO_UPDATE", (*denied)[1]},
                  {"NO_DELETE", (*denied)[2]}});
    }

    long long addEmployee(const std::string& userName, const std::string& name, const char* role,
                          std::optional<long long> entity, const std::string& cnh)
    {
        const long long id = nextKey("VOREX_RH.SQ_FUNCIONARIO");
        const bool drives = !cnh.empty();
        exec("INSERT INTO VOREX_RH.FUNCIONARIO (ID_FUNCIONARIO, USERNAME, NOME, CARGO, CNH, CATEGORIA_CNH, "
             "VALIDADE_CNH, DATA_ADMISSAO, ID_ENTIDADE) "
             "VALUES (:ID, :USERNAME, :NOME, :CARGO, :CNH, :CATEGORIA, :VALIDADE, :ADMISSAO, :ENTIDADE)",
             {{"ID", id},
              {"USERNAME", userName.empty() ? Variant() : Variant(userName)},
              {"NOME", name},
              {"CARGO", role},
              {"CNH", drives ? Variant(cnh) : Variant()},
              {"CATEGORIA", drives ? Variant("E") : Variant()},
              {"VALIDADE", drives ? Variant(plusDays(referenceDay(), rnd_.between(60, 1800))) : Variant()},
              {"ADMISSAO", plusDays(day(2012, 3, 1), rnd_.between(0, 4000))},
              {"ENTIDADE", entity ? Variant(*entity) : Variant()}});
        return id;
    }

    // A person entity for an employee: documents and phone for the prints.
    long long addPersonEntity(const PersonName& n, std::size_t cityIndex)
    {
        const City& ci = city(cityIndex);
        const long long id = nextKey("VOREX_VEN.SQ_ENTIDADE");
        exec("INSERT INTO VOREX_VEN.ENTIDADE (ID_ENTIDADE, NOME, TIPO_PESSOA, CPF_CNPJ, RG_INSCRICAO, ENDERECO, "
             "NUMERO, BAIRRO, CEP, CIDADE, UF, FONE, E_MAIL, PROPRIEDADE_RURAL, DATA_CADASTRO) "
             "VALUES (:ID, :NOME, 'F', :CPF, :RG, :ENDERECO, :NUMERO, :BAIRRO, :CEP, :CIDADE, :UF, :FONE, "
             ":E_MAIL, 0, :DATA)",
             {{"ID", id},
              {"NOME", n.full},
              {"CPF", makeCpf(rnd_)},
              {"RG", makeRg(rnd_)},
              {"ENDERECO", str(rnd_.pick(kStreets))},
              {"NUMERO", std::to_string(rnd_.between(10, 2900))},
              {"BAIRRO", str(rnd_.pick(kNeighbourhoods))},
              {"CEP", randomCep(cityIndex)},
              {"CIDADE", str(ci.name)},
              {"UF", str(ci.uf)},
              {"FONE", makeMobile(rnd_, ci.ddd)},
              {"E_MAIL", personEmail(rnd_, n)},
              {"DATA", plusDays(day(2023, 1, 10), rnd_.between(0, 500))}});
        return id;
    }

    std::string uniqueUserName(const PersonName& n)
    {
        const std::string base = (upperAscii(n.first).substr(0, 1) + upperAscii(n.last)).substr(0, 28);
        std::string name = base;
        for (int k = 2; !userNames_.insert(name).second; ++k)
            name = base + std::to_string(k);
        return name;
    }

    void users()
    {
        // Fixed logins: DEMO may do everything, CONSULTA may only look.
        userNames_.insert("DEMO");
        userNames_.insert("CONSULTA");
        addUser("DEMO", "Usuário de Demonstração", "demo@campoverde.com.br", std::array<int, 3>{0, 0, 0});
        addUser("CONSULTA", "Usuário de Consulta", "consulta@campoverde.com.br", std::array<int, 3>{1, 1, 1});
        addEmployee("DEMO", "Usuário de Demonstração", "Demonstração", std::nullopt, {});
        addEmployee("CONSULTA", "Usuário de Consulta", "Auditoria", std::nullopt, {});

        constexpr std::array<const char*, 6> roles = {
            "Assistente Comercial", "Analista de Vendas", "Analista de Faturamento",
            "Assistente de Logística", "Gerente Comercial", "Auxiliar Administrativo",
        };
        const int count = 6 + 2 * (scale_ - 1);
        for (int i = 0; i < count; ++i) {
            const PersonName n = makePersonName(rnd_);
            const std::string userName = uniqueUserName(n);
            // Rights rows: most users have one; the second has none (all
            // rights by default) and the first may not delete.
            std::optional<std::array<int, 3>> denied = std::array<int, 3>{0, 0, 0};
            if (i == 0)
                denied = std::array<int, 3>{0, 0, 1};
            else if (i == 1 || rnd_.chance(20))
                denied.reset();
            addUser(userName, n.full, slug(n.first) + "." + slug(n.last) + "@campoverde.com.br", denied);
            const long long entity = addPersonEntity(n, 0);
            officeUsers_.push_back(Employee{addEmployee(userName, n.full, roles[static_cast<std::size_t>(i) % roles.size()],
                                                        entity, {}),
                                            userName, n.full});
        }
    }

    // --- sales force ---

    void salesForce()
    {
        int code = 100;
        for (int round = 0; round < scale_; ++round) {
            for (const auto& mix : kAgentMix) {
                for (int k = 0; k < mix.count; ++k)
                    addAgent(++code, mix.type);
            }
        }
    }

    void addAgent(int code, char type)
    {
        const std::size_t ci = randomCity();
        const City& c = city(ci);
        const bool company = type == 'D' || (type == 'R' && rnd_.chance(60));
        std::string name, tradeName, document, email;
        if (type == 'D') {
            name = "Agropecuária Campo Verde Ltda - Filial " + str(c.name);
            tradeName = "Filial " + str(c.name);
            document = makeCnpj(rnd_, rnd_.between(2, 30));
            email = "filial." + slug(c.name) + "@campoverde.com.br";
        } else if (company) {
            const PersonName n = makePersonName(rnd_);
            name = n.first + " " + n.last + " Representações Comerciais Ltda";
            tradeName = n.first + " " + n.last + " Representações";
            document = makeCnpj(rnd_);
            email = "contato@" + slug(n.last) + "representacoes.com.br";
        } else {
            const PersonName n = makePersonName(rnd_);
            name = n.full;
            tradeName = n.first + " " + n.last;
            document = makeCpf(rnd_);
            email = personEmail(rnd_, n);
        }
        const bool field = type == 'V' || type == 'R' || type == 'G' || type == 'S' || type == 'P';
        exec("INSERT INTO VOREX_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA, TIPO_AGENTE, "
             "CPF_CNPJ, ENDERECO, NUMERO, BAIRRO, CEP, CIDADE, UF, FONE, FAX, FONE_CELULAR, E_MAIL, "
             "PERCENTUAL_COMISSAO, ATIVO, DATA_CADASTRO) "
             "VALUES (:CODIGO, :RAZAO_SOCIAL, :NOME_FANTASIA, :TIPO, :DOC, :ENDERECO, :NUMERO, :BAIRRO, :CEP, "
             ":CIDADE, :UF, :FONE, :FAX, :CELULAR, :E_MAIL, :COMISSAO, :ATIVO, :DATA)",
             {{"CODIGO", code},
              {"RAZAO_SOCIAL", name},
              {"NOME_FANTASIA", tradeName},
              {"TIPO", std::string(1, type)},
              {"DOC", document},
              {"ENDERECO", str(rnd_.pick(kStreets))},
              {"NUMERO", std::to_string(rnd_.between(10, 3900))},
              {"BAIRRO", str(rnd_.pick(kNeighbourhoods))},
              {"CEP", randomCep(ci)},
              {"CIDADE", str(c.name)},
              {"UF", str(c.uf)},
              {"FONE", rnd_.chance(85) ? Variant(makeLandline(rnd_, c.ddd)) : Variant()},
              {"FAX", company && rnd_.chance(50) ? Variant(makeLandline(rnd_, c.ddd)) : Variant()},
              {"CELULAR", field || rnd_.chance(50) ? Variant(makeMobile(rnd_, c.ddd)) : Variant()},
              {"E_MAIL", rnd_.chance(90) ? Variant(email) : Variant()},
              {"COMISSAO", field ? Variant(rnd_.amount(0.5, 5.0)) : Variant()},
              {"ATIVO", rnd_.chance(92) ? 1 : 0},
              {"DATA", plusDays(day(2019, 2, 1), rnd_.between(0, 2000))}});
        agentsByType_[type].push_back(code);
    }

    // --- sales teams ---

    struct AgentPools {
        std::map<char, std::vector<int>> free;   // agents of other types not yet in a team
    };

    long long addTeam(int code, const std::string& description, const std::string& schedule, int group)
    {
        const long long id = nextKey("VOREX_VEN.SQ_EQUIPE_VENDA");
        exec("INSERT INTO VOREX_VEN.EQUIPE_VENDA (ID_EQUIPE_VENDA, CODIGO_EQUIPE_VENDA, DESCRICAO, "
             "AGENDA_CARREGAMENTO, ID_GRUPO_REGIAO_VENDA) VALUES (:ID, :CODIGO, :DESCRICAO, :AGENDA, :GRUPO)",
             {{"ID", id},
              {"CODIGO", code},
              {"DESCRICAO", description},
              {"AGENDA", schedule.empty() ? Variant() : Variant(schedule)},
              {"GRUPO", group < 0 ? Variant() : Variant(groupIds_.at(static_cast<std::size_t>(group)))}});
        return id;
    }

    void addMember(long long team, int agent)
    {
        exec("INSERT INTO VOREX_VEN.EQUIPE_VENDA_MEMBRO (ID_EQUIPE_VENDA_MEMBRO, ID_EQUIPE_VENDA, "
             "CODIGO_REPRESENTANTE) VALUES (VOREX_VEN.SQ_EQUIPE_VENDA_MEMBRO.NEXTVAL, :EQUIPE, :REPRESENTANTE)",
             {{"EQUIPE", team}, {"REPRESENTANTE", agent}});
    }

    void addTeamUser(long long team, const std::string& userName, int seesTeamOrders)
    {
        exec("INSERT INTO VOREX_VEN.EQUIPE_VENDA_USUARIO (ID_EQUIPE_VENDA_USUARIO, ID_EQUIPE_VENDA, USERNAME, "
             "VISUALIZA_PEDIDO_EQUIPE) VALUES (VOREX_VEN.SQ_EQUIPE_VENDA_USUARIO.NEXTVAL, :EQUIPE, :USERNAME, "
             ":VISUALIZA)",
             {{"EQUIPE", team}, {"USERNAME", userName}, {"VISUALIZA", seesTeamOrders}});
    }

    // Takes the next agent of a type other than G and S that is in no team yet.
    std::optional<int> takeFreeAgent(char type)
    {
        auto& pool = freeAgents_[type];
        if (pool.empty())
            return std::nullopt;
        const int agent = pool.front();
        pool.erase(pool.begin());
        return agent;
    }

    static std::vector<std::string_view> tokens(std::string_view text)
    {
        std::vector<std::string_view> out;
        while (!text.empty()) {
            const auto space = text.find(' ');
            const auto token = text.substr(0, space);
            if (!token.empty())
                out.push_back(token);
            if (space == std::string_view::npos)
                break;
            text.remove_prefix(space + 1);
        }
        return out;
    }

    void salesTeams()
    {
        for (const auto& [type, agents] : agentsByType_) {
            if (type != 'G' && type != 'S')
                freeAgents_[type] = agents;
        }

        for (const auto& plan : kTeams) {
            const long long team = addTeam(plan.code, str(plan.description), str(plan.schedule), plan.group);
            for (const auto token : tokens(plan.members)) {
                const char type = token.front();
                if (type == 'G' || type == 'S') {
                    addMember(team, agentsByType_.at(type).at(static_cast<std::size_t>(token[1] - '0')));
                } else if (const auto agent = takeFreeAgent(type)) {
                    addMember(team, *agent);
                }
            }
            for (const auto token : tokens(plan.users)) {
                const auto colon = token.find(':');
                const auto who = token.substr(0, colon);
                const int sees = token.substr(colon + 1) == "1" ? 1 : 0;
                const std::string userName =
                    who.front() == '#' ? officeUsers_.at(static_cast<std::size_t>(who[1] - '0')).userName : str(who);
                addTeamUser(team, userName, sees);
            }
        }

        // Bulk teams: a shared manager and supervisor, a few free agents,
        // some users; every other one without a regional group.
        constexpr std::array<std::string_view, 6> regions = {
            "Noroeste", "Vale do Ivaí", "Campos Gerais", "Sudoeste", "Alta Paulista", "Pantanal",
        };
        constexpr std::array<char, 8> bulkTypes = {'V', 'V', 'V', 'R', 'R', 'T', 'M', 'P'};
        int code = 70;
        for (int i = 0; i < 3 * (scale_ - 1); ++i) {
            code += 10;
            const std::string description =
                "Equipe " + str(regions[static_cast<std::size_t>(i) % regions.size()]) + " " + std::to_string(i / 6 + 1);
            const long long team =
                addTeam(code, description, rnd_.chance(50) ? str(rnd_.pick(kLoadingSchedules)) : std::string(),
                        i % 2 == 0 ? rnd_.between(0, static_cast<int>(kRegionGroups.size()) - 1) : -1);
            addMember(team, rnd_.pick(agentsByType_.at('G')));
            addMember(team, rnd_.pick(agentsByType_.at('S')));
            for (int k = rnd_.between(2, 5); k > 0; --k) {
                if (const auto agent = takeFreeAgent(rnd_.pick(bulkTypes)))
                    addMember(team, *agent);
            }
            std::set<std::string> chosen;
            for (int k = rnd_.between(0, 3); k > 0; --k) {
                const std::string& userName = rnd_.pick(officeUsers_).userName;
                if (chosen.insert(userName).second)
                    addTeamUser(team, userName, rnd_.chance(50) ? 1 : 0);
            }
        }
    }

    // --- entities: producers, businesses; rural properties ---

    Entity addEntity(const std::string& name, const std::string& tradeName, bool company, int ruralFlag,
                     std::size_t cityIndex)
    {
        const City& ci = city(cityIndex);
        Entity e;
        e.id = nextKey("VOREX_VEN.SQ_ENTIDADE");
        e.name = name;
        e.city = cityIndex;
        e.ruralFlag = ruralFlag;
        const std::string street = str(rnd_.pick(kStreets));
        const std::string number = rnd_.chance(8) ? "s/n" : std::to_string(rnd_.between(10, 4800));
        e.address = street + " " + number;
        exec("INSERT INTO VOREX_VEN.ENTIDADE (ID_ENTIDADE, NOME, NOME_FANTASIA, TIPO_PESSOA, CPF_CNPJ, RG_INSCRICAO, "
             "ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CEP, CIDADE, UF, FONE, E_MAIL, PROPRIEDADE_RURAL, DATA_CADASTRO) "
             "VALUES (:ID, :NOME, :FANTASIA, :TIPO, :DOC, :RG, :ENDERECO, :NUMERO, :COMPLEMENTO, :BAIRRO, :CEP, "
             ":CIDADE, :UF, :FONE, :E_MAIL, :RURAL, :DATA)",
             {{"ID", e.id},
              {"NOME", name},
              {"FANTASIA", tradeName.empty() ? Variant() : Variant(tradeName)},
              {"TIPO", company ? "J" : "F"},
              {"DOC", company ? makeCnpj(rnd_) : makeCpf(rnd_)},
              {"RG", company ? (rnd_.chance(10) ? std::string("ISENTO") : makeStateRegistration(rnd_, ci.uf))
                             : makeRg(rnd_)},
              {"ENDERECO", street},
              {"NUMERO", number},
              {"COMPLEMENTO", rnd_.chance(15) ? Variant("Sala " + std::to_string(rnd_.between(1, 40))) : Variant()},
              {"BAIRRO", str(rnd_.pick(kNeighbourhoods))},
              {"CEP", randomCep(cityIndex)},
              {"CIDADE", str(ci.name)},
              {"UF", str(ci.uf)},
              {"FONE", company ? makeLandline(rnd_, ci.ddd) : makeMobile(rnd_, ci.ddd)},
              {"E_MAIL", company ? "contato@" + slug(tradeName.empty() ? name : tradeName) + ".com.br"
                                 : slug(name.substr(0, name.find(' '))) + std::to_string(rnd_.between(1, 999)) + "@" +
                                       str(rnd_.pick(kEmailDomains))},
              {"RURAL", ruralFlag < 0 ? Variant() : Variant(ruralFlag)},
              {"DATA", plusDays(day(2020, 5, 4), rnd_.between(0, 1500))}});
        return e;
    }

    long long addProperty(const Entity& owner, bool ownCnpj)
    {
        const long long id = nextKey("VOREX_PEC.SQ_PROPRIEDADE_RURAL");
        const std::string road = str(rnd_.pick(kRuralRoads));
        exec("INSERT INTO VOREX_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_ENTIDADE, CEP, ENDERECO, "
             "NUMERO, INSCRICAO_PRODUTOR, CNPJ_PROPRIEDADE, AREA_HECTARES) "
             "VALUES (:ID, :DESCRICAO, :ENTIDADE, :CEP, :ENDERECO, :NUMERO, :INSCRICAO, :CNPJ, :AREA)",
             {{"ID", id},
              {"DESCRICAO", str(rnd_.pick(kFarmNames))},
              {"ENTIDADE", owner.id},
              {"CEP", ruralCepByCity_.at(owner.city)},
              {"ENDERECO", road + " " + std::to_string(rnd_.between(3, 140))},
              {"NUMERO", "s/n"},
              {"INSCRICAO", joinDigits(randomDigits(rnd_, 10), 0, 10)},
              {"CNPJ", ownCnpj ? Variant(makeCnpj(rnd_)) : Variant()},
              {"AREA", rnd_.amount(12, 4800)}});
        return id;
    }

    void entities()
    {
        // Producers (rural flag 1): people, and a few farming companies;
        // each has one or two properties, some registered with a CNPJ.
        for (int i = 0; i < 14 * scale_; ++i) {
            const bool company = i % 7 == 6;
            const std::size_t ci = randomCity();
            Entity e;
            if (company) {
                const std::string proper = str(rnd_.pick(kBusinessNames));
                e = addEntity("Agropecuária " + proper + str(rnd_.pick(kLegalForms)), "Agropecuária " + proper, true, 1, ci);
            } else {
                e = addEntity(makePersonName(rnd_).full, {}, false, 1, ci);
            }
            for (int k = rnd_.chance(35) ? 2 : 1; k > 0; --k)
                e.properties.push_back(addProperty(e, company || rnd_.chance(15)));
            producers_.push_back(std::move(e));
        }

        // Businesses: slaughterhouses, grain merchants, feed mills...; the
        // rural flag is 0, null or 2 (none of them rural).
        for (int i = 0; i < 16 * scale_; ++i) {
            const std::string proper = str(rnd_.pick(kBusinessNames));
            const std::string trade = str(rnd_.pick(kTrades));
            const int flag = i % 4 == 0 ? 2 : (i % 4 == 1 ? -1 : 0);
            Entity e = addEntity(trade + " " + proper + str(rnd_.pick(kLegalForms)), trade + " " + proper, true, flag,
                                 randomCity());
            (flag == 2 ? flag2_ : (flag < 0 ? nullFlag_ : businesses_)).push_back(std::move(e));
        }
    }

    // --- drivers and carriers ---

    void drivers()
    {
        for (int i = 0; i < 6 * scale_; ++i) {
            const PersonName n = makePersonName(rnd_, 10);
            const long long entity = addPersonEntity(n, randomCity());
            drivers_.push_back(Employee{addEmployee({}, n.full, "Motorista Carreteiro", entity, makeCnh(rnd_)), {}, n.full});
        }
    }

    void carriers()
    {
        for (const auto& carrier : kCarriers) {
            const City& ci = city(carrier.city);
            const long long id = nextKey("VOREX_VEN.SQ_TRANSPORTADORA");
            exec("INSERT INTO VOREX_VEN.TRANSPORTADORA (ID_TRANSPORTADORA, RAZAO_SOCIAL, ENDERECO, NUMERO, BAIRRO, "
                 "CIDADE, UF, CGC, INSCRICAO_ESTADUAL, TELEFONE) "
                 "VALUES (:ID, :RAZAO_SOCIAL, :ENDERECO, :NUMERO, :BAIRRO, :CIDADE, :UF, :CGC, :IE, :TELEFONE)",
                 {{"ID", id},
                  {"RAZAO_SOCIAL", str(carrier.name)},
                  {"ENDERECO", str(rnd_.pick(kStreets))},
                  {"NUMERO", std::to_string(rnd_.between(100, 5200))},
                  {"BAIRRO", "Distrito Industrial"},
                  {"CIDADE", str(ci.name)},
                  {"UF", str(ci.uf)},
                  {"CGC", makeCnpj(rnd_)},
                  {"IE", makeStateRegistration(rnd_, ci.uf)},
                  {"TELEFONE", makeLandline(rnd_, ci.ddd)}});
            carrierIds_.push_back(id);
        }
    }

    // --- invoices, receivables and freight bills ---

    struct Bill {
        BillCase kind;
        int company = 1;
        DateTime issued;
        bool fixedValues = false;
    };

    const Entity& pickParty(Party p)
    {
        switch (p) {
        case Party::RuralWithProperty:
        case Party::RuralMissingProperty:
        case Party::RuralWithoutProperty:
            return rnd_.pick(producers_);
        case Party::Business:
            return rnd_.pick(businesses_);
        case Party::BusinessNullFlag:
            return rnd_.pick(nullFlag_);
        case Party::Flag2:
            return rnd_.pick(flag2_);
        }
        throw std::logic_error("demo data: unknown party kind");
    }

    Variant propertyOf(Party p, const Entity& e)
    {
        switch (p) {
        case Party::RuralWithProperty:
            return Variant(rnd_.pick(e.properties));
        case Party::RuralMissingProperty:
            return Variant(kRemovedPropertyId);
        default:
            return Variant();
        }
    }

    BillCase randomCase()
    {
        constexpr std::array<Party, 10> parties = {
            Party::RuralWithProperty, Party::RuralWithProperty, Party::RuralWithProperty, Party::RuralWithProperty,
            Party::RuralWithoutProperty, Party::Business, Party::Business, Party::Business,
            Party::BusinessNullFlag, Party::Flag2,
        };
        constexpr std::array<Payment, 11> payments = {
            Payment::Cash, Payment::Cash, Payment::Collection, Payment::Collection, Payment::Collection,
            Payment::Wallet, Payment::Cheque, Payment::CreditCard, Payment::DebitCard, Payment::NoTitles,
            Payment::NoInvoice,
        };
        constexpr std::array<int, 5> whoPays = {0, 0, 1, 1, 3};
        constexpr std::array<char, 6> situations = {'I', 'I', 'I', 'P', 'P', 'C'};
        constexpr std::array<Carried, 5> carried = {Carried::Linked, Carried::Linked, Carried::Typed, Carried::None, Carried::Both};
        constexpr std::array<Remarks, 5> remarks = {Remarks::None, Remarks::None, Remarks::OneLine, Remarks::OneLine, Remarks::MultiLine};

        BillCase k{};
        k.sender = rnd_.pick(parties);
        k.recipient = rnd_.pick(parties);
        k.recipientAddress = rnd_.chance(25) ? TypedAddress::Filled : TypedAddress::Null;
        k.consignee = rnd_.chance(25);
        k.whoPays = rnd_.pick(whoPays);
        k.payment = rnd_.pick(payments);
        k.carrier = rnd_.chance(45);
        k.driver = rnd_.chance(70);
        k.remarks = rnd_.pick(remarks);
        k.situation = rnd_.pick(situations);
        if (k.situation == 'C' && k.payment != Payment::NoInvoice)
            k.payment = Payment::NoTitles;   // a cancelled bill's invoice has no receivables left
        k.carried = rnd_.pick(carried);
        k.cfop = 0;   // chosen from the parties' states
        return k;
    }

    // CFOP of a transport service: 5xxx within the state, 6xxx across
    // states; 352 industry, 353 trade, 356 rural producer; a few carry a
    // variant decimal.
    double cfopFor(const Entity& from, const Entity& to, Party recipient)
    {
        const bool sameState = city(from.city).uf == city(to.city).uf;
        const bool rural = recipient == Party::RuralWithProperty || recipient == Party::RuralMissingProperty ||
                           recipient == Party::RuralWithoutProperty;
        const int service = rural ? 356 : (rnd_.chance(50) ? 352 : 353);
        const double variant = rnd_.chance(20) ? rnd_.between(1, 3) / 10.0 : 0.0;
        return (sameState ? 5000 : 6000) + service + variant;
    }

    long long addInvoice(int company, const std::string& series, long long number, long long entity, DateTime issued,
                         double total)
    {
        const long long id = nextKey("VOREX_MAT.SQ_NOTA_SAIDA");
        exec("INSERT INTO VOREX_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NUMERO_NOTA, SERIE, CODIGO_EMPRESA, ID_ENTIDADE, "
             "DATA_EMISSAO, VALOR_TOTAL) VALUES (:ID, :NUMERO, :SERIE, :EMPRESA, :ENTIDADE, :DATA, :VALOR)",
             {{"ID", id}, {"NUMERO", number}, {"SERIE", series}, {"EMPRESA", company}, {"ENTIDADE", entity},
              {"DATA", issued}, {"VALOR", round2(total)}});
        return id;
    }

    void addTitle(int company, long long invoice, long long invoiceNumber, long long payer, int installment, int kind,
                  double value, DateTime issued, int dueInDays)
    {
        const long long id = nextKey("VOREX_FIN.SQ_TITULO_RECEBER");
        const DateTime due = plusDays(dateOnly(issued), dueInDays);
        const bool paid = due.days < referenceDay().days && rnd_.chance(80);
        exec("INSERT INTO VOREX_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, ID_ENTIDADE, "
             "NUMERO_DOCUMENTO, PARCELA, ID_ESPECIE_COBRANCA, VALOR, DATA_EMISSAO, DATA_VENCIMENTO, DATA_PAGAMENTO, "
             "VALOR_PAGO) VALUES (:ID, :EMPRESA, :ENTIDADE, :DOCUMENTO, :PARCELA, :ESPECIE, :VALOR, :EMISSAO, "
             ":VENCIMENTO, :PAGAMENTO, :PAGO)",
             {{"ID", id},
              {"EMPRESA", company},
              {"ENTIDADE", payer},
              {"DOCUMENTO", std::to_string(invoiceNumber) + "/" + std::to_string(installment)},
              {"PARCELA", installment},
              {"ESPECIE", kind},
              {"VALOR", value},
              {"EMISSAO", dateOnly(issued)},
              {"VENCIMENTO", due},
              {"PAGAMENTO", paid ? Variant(plusDays(due, rnd_.between(-2, 3))) : Variant()},
              {"PAGO", paid ? Variant(value) : Variant()}});
        exec("INSERT INTO VOREX_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_NOTA_SAIDA) "
             "VALUES (:TITULO, :NOTA)",
             {{"TITULO", id}, {"NOTA", invoice}});
    }

    // The receivables of a freight invoice, by collection kind; instalments
    // add up to the total to the cent.
    void addTitles(Payment payment, int company, long long invoice, long long number, long long payer, double total,
                   DateTime issued)
    {
        struct Part {
            int kind;
            int days;
        };
        std::vector<Part> parts;
        switch (payment) {
        case Payment::Cash: parts = {{kKindCash, 0}}; break;
        case Payment::Collection:
            parts = {{kKindCollection, 30}, {kKindCollection, 60}};
            if (rnd_.chance(40))
                parts.push_back({kKindCollection, 90});
            break;
        case Payment::Wallet: parts = {{kKindWallet, 28}}; break;
        case Payment::Cheque: parts = {{kKindCheque, 30}, {kKindCheque, 60}}; break;
        case Payment::CreditCard: parts = {{kKindCredit, 30}}; break;
        case Payment::DebitCard: parts = {{kKindDebit, 1}}; break;
        case Payment::Mixed: parts = {{kKindCash, 0}, {kKindCollection, 30}, {kKindCollection, 60}}; break;
        case Payment::NoTitles:
        case Payment::NoInvoice: return;
        }
        const double cents = std::round(total * 100.0);
        const double share = std::floor(cents / static_cast<double>(parts.size()));
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const double value = (i + 1 == parts.size() ? cents - share * static_cast<double>(parts.size() - 1) : share) / 100.0;
            addTitle(company, invoice, number, payer, static_cast<int>(i) + 1, parts[i].kind, value, issued, parts[i].days);
        }
    }

    void freightBills()
    {
        std::vector<Bill> bills;
        for (std::size_t i = 0; i < kBillCases.size(); ++i)
            bills.push_back(Bill{kBillCases[i], i < 9 ? 1 : 2 + static_cast<int>(i % 2), issueTime(), i == 0});
        for (int i = 0; i < 40 * scale_; ++i) {
            const int draw = rnd_.between(1, 100);
            bills.push_back(Bill{randomCase(), draw <= 60 ? 1 : (draw <= 85 ? 2 : 3), issueTime(), false});
        }
        // Numbers follow the issue dates, as they do when bills are typed.
        std::stable_sort(bills.begin(), bills.end(),
                         [](const Bill& a, const Bill& b) { return a.issued.days < b.issued.days; });

        std::map<int, long long> billNumber = {{1, 3400}, {2, 1100}, {3, 800}};
        std::map<int, long long> goodsNumber = {{1, 12500}, {2, 4300}, {3, 9800}};
        std::map<int, long long> freightNumber = {{1, 2200}, {2, 700}, {3, 450}};
        for (const auto& bill : bills)
            addBill(bill, ++billNumber[bill.company], goodsNumber[bill.company], freightNumber[bill.company]);
    }

    DateTime issueTime()
    {
        return plusDays(firstIssueDay(), rnd_.between(0, kIssueSpanDays - 1) + rnd_.between(7 * 60, 18 * 60 + 59) / 1440.0);
    }

    // Weights and values of one bill: freight by weight plus charges make
    // the subtotal, the toll completes the total; ICMS is charged on the
    // subtotal. Values keep four decimals, as the freight tables give them.
    struct Charges {
        std::size_t cargo = 0;
        int packages = 0;
        double weight = 0, byWeight = 0, subtotal = 0, total = 0;
        double secCat = 0, expenses = 0, toll = 0, others = 0;
        double base = 0, rate = 0, tax = 0;
        double goodsValue = 0, invoicedWeight = 0;
        Variant volume;   // cubic metres or litres, as typed
    };

    Charges chargesFor(bool fixedValues)
    {
        // The bill with fixed values carries ten tonnes of lime for 1234.5.
        constexpr std::size_t kLime = 10;
        static_assert(kCargoes[kLime].nature == "Calcário agrícola");
        Charges ch;
        ch.cargo = fixedValues ? kLime : static_cast<std::size_t>(rnd_.between(0, kCargoes.size() - 1));
        const Cargo& cargo = kCargoes[ch.cargo];
        ch.packages = fixedValues ? 10 : rnd_.between(cargo.countLo, cargo.countHi);
        const double kgEach = cargo.kgLo + (cargo.kgHi - cargo.kgLo) * rnd_.between(0, 1000) / 1000.0;
        ch.weight = std::round(ch.packages * kgEach * 10.0) / 10.0;
        double perTonne = rnd_.amount(55, 230);
        ch.secCat = rnd_.chance(30) ? rnd_.amount(4.5, 38) : 0.0;
        ch.expenses = rnd_.chance(30) ? rnd_.amount(15, 150) : 0.0;
        ch.toll = rnd_.chance(50) ? rnd_.amount(12.4, 186.9) : 0.0;
        ch.others = rnd_.chance(15) ? rnd_.amount(10, 80) : 0.0;
        ch.rate = rnd_.pick(std::array<double, 5>{12, 12, 7, 17, 0});
        if (fixedValues) {
            perTonne = 123.45;
            ch.secCat = ch.expenses = ch.toll = ch.others = 0;
            ch.rate = 12;
        }
        ch.byWeight = round4(ch.weight / 1000.0 * perTonne);
        ch.subtotal = round4(ch.byWeight + ch.secCat + ch.expenses + ch.others);
        ch.total = round4(ch.subtotal + ch.toll);
        ch.base = ch.rate > 0 ? ch.subtotal : 0.0;
        ch.tax = round2(ch.base * ch.rate / 100.0);
        ch.goodsValue = round2(ch.packages * rnd_.amount(cargo.priceLo, cargo.priceHi));
        ch.invoicedWeight = std::round(ch.weight * (1.0 + rnd_.between(-5, 5) / 1000.0) * 10.0) / 10.0;
        if (cargo.liquid)
            ch.volume = std::to_string(ch.packages);
        else if (cargo.bulk)
            ch.volume = std::to_string(static_cast<int>(ch.weight / 750.0)) + "," + std::to_string(rnd_.between(0, 9));
        return ch;
    }

    // An address typed on the bill; null parts mean "the entity's own".
    struct TypedPlace {
        Variant street, city, uf;
    };

    TypedPlace typedDelivery(TypedAddress kind)
    {
        TypedPlace p;
        if (kind != TypedAddress::Filled)
            return p;   // an empty text is written after the insert
        const std::size_t ci = randomCity();
        p.street = rnd_.chance(50) ? str(rnd_.pick(kRuralRoads)) + " " + std::to_string(rnd_.between(2, 300))
                                   : streetAddress();
        p.city = str(city(ci).name);
        p.uf = str(city(ci).uf);
        return p;
    }

    TypedPlace typedConsigneePlace(const Entity* consignee)
    {
        TypedPlace p;
        if (consignee && rnd_.chance(70)) {
            p.street = consignee->address;
            p.city = str(city(consignee->city).name);
            p.uf = str(city(consignee->city).uf);
        }
        return p;
    }

    Variant remarksText(Remarks kind)
    {
        switch (kind) {
        case Remarks::OneLine: return str(rnd_.pick(kOneLineRemarks));
        case Remarks::MultiLine: return str(rnd_.pick(kMultiLineRemarks));
        case Remarks::None: break;
        }
        return {};
    }

    void addBill(const Bill& bill, long long number, long long& goodsNumber, long long& freightNumber)
    {
        const BillCase& k = bill.kind;
        const Entity& sender = pickParty(k.sender);
        const Entity* recipientPtr = &pickParty(k.recipient);
        for (int tries = 0; recipientPtr->id == sender.id && tries < 5; ++tries)
            recipientPtr = &pickParty(k.recipient);
        const Entity& recipient = *recipientPtr;
        const Entity* consignee = k.consignee ? &rnd_.pick(rnd_.chance(50) ? businesses_ : nullFlag_) : nullptr;

        const Charges ch = chargesFor(bill.fixedValues);

        // The transported goods invoice and the bill's own freight invoice.
        Variant goodsInvoice;
        Variant carriedNumber;
        if (k.carried == Carried::Linked || k.carried == Carried::Both)
            goodsInvoice = addInvoice(bill.company, "1", ++goodsNumber, recipient.id,
                                      plusDays(dateOnly(bill.issued), -rnd_.between(0, 2)), ch.goodsValue);
        if (k.carried == Carried::Typed || k.carried == Carried::Both)
            carriedNumber = rnd_.between(1200, 185000);

        const Entity& payer = k.whoPays == 0 ? sender : (k.whoPays == 1 ? recipient : (consignee ? *consignee : sender));
        Variant freightInvoice;
        if (k.payment != Payment::NoInvoice) {
            const long long invoiceNumber = ++freightNumber;
            const long long invoice = addInvoice(bill.company, "2", invoiceNumber, payer.id, bill.issued, ch.total);
            freightInvoice = invoice;
            addTitles(k.payment, bill.company, invoice, invoiceNumber, payer.id, round2(ch.total), bill.issued);
        }

        const TypedPlace delivery = typedDelivery(k.recipientAddress);
        const TypedPlace consigneePlace = typedConsigneePlace(consignee);

        // Vehicle: the driver's truck, or the carrier's.
        const bool vehicle = k.driver || k.carrier;
        const double cfop = k.cfop > 0 ? k.cfop : cfopFor(sender, recipient, k.recipient);

        const long long id = nextKey("VOREX_PEC.SQ_FRETE_CTRC");
        exec("INSERT INTO VOREX_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SERIE, "
             "CODIGO_NATUREZA_OPERACAO, DATA_EMISSAO, SITUACAO, ID_REMETENTE, ID_DESTINATARIO, ID_CONSIGNATARIO, "
             "ID_PROPRIEDADE_REMETENTE, ID_PROPRIEDADE_DESTINATARIO, ENDERECO_DESTINATARIO, CIDADE_DESTINATARIO, "
             "UF_DESTINATARIO, ENDERECO_CONSIGNATARIO, CIDADE_CONSIGNATARIO, UF_CONSIGNATARIO, QUEMPAGA, "
             "SEQUENCIAL_NOTA_SAIDA_FRETE, SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA_TRANSPORTADA, PESO_FRETE, "
             "VALOR_FRETE_PESO, VALOR_SUBTOTAL, VALOR_SEC_CAT, VALOR_DESPESAS, VALOR_PEDAGIO, VALOR_OUTROS, "
             "VALOR_TOTAL, BASE_CALCULO, ALIQUOTA, VALOR_ICMS, ID_NATUREZA_CARGA, QTDE_VOLUMES, ESPECIE, "
             "PESO_FATURA, M3_LITROS, TOTAL_FATURA, OBSERVACAO, ID_TRANSPORTADORA, ID_MOTORISTA, PLACA, "
             "PLACA_CARRETA, ID_CIDADE_PLACA) "
             "VALUES (:ID, :EMPRESA, :NUMERO, '1', :CFOP, :EMISSAO, :SITUACAO, :REMETENTE, :DESTINATARIO, "
             ":CONSIGNATARIO, :PROP_REMETENTE, :PROP_DESTINATARIO, :END_DEST, :CID_DEST, :UF_DEST, :END_CONS, "
             ":CID_CONS, :UF_CONS, :QUEMPAGA, :NOTA_FRETE, :NOTA, :NOTA_TRANSPORTADA, :PESO, :FRETE_PESO, "
             ":SUBTOTAL, :SEC_CAT, :DESPESAS, :PEDAGIO, :OUTROS, :TOTAL, :BASE, :ALIQUOTA, :ICMS, :NATUREZA, "
             ":VOLUMES, :ESPECIE, :PESO_FATURA, :M3_LITROS, :TOTAL_FATURA, :OBSERVACAO, :TRANSPORTADORA, "
             ":MOTORISTA, :PLACA, :PLACA_CARRETA, :CIDADE_PLACA)",
             {{"ID", id},
              {"EMPRESA", bill.company},
              {"NUMERO", number},
              {"CFOP", cfop},
              {"EMISSAO", bill.issued},
              {"SITUACAO", std::string(1, k.situation)},
              {"REMETENTE", sender.id},
              {"DESTINATARIO", recipient.id},
              {"CONSIGNATARIO", consignee ? Variant(consignee->id) : Variant()},
              {"PROP_REMETENTE", propertyOf(k.sender, sender)},
              {"PROP_DESTINATARIO", propertyOf(k.recipient, recipient)},
              {"END_DEST", delivery.street},
              {"CID_DEST", delivery.city},
              {"UF_DEST", delivery.uf},
              {"END_CONS", consigneePlace.street},
              {"CID_CONS", consigneePlace.city},
              {"UF_CONS", consigneePlace.uf},
              {"QUEMPAGA", k.whoPays},
              {"NOTA_FRETE", freightInvoice},
              {"NOTA", goodsInvoice},
              {"NOTA_TRANSPORTADA", carriedNumber},
              {"PESO", ch.weight},
              {"FRETE_PESO", ch.byWeight},
              {"SUBTOTAL", ch.subtotal},
              {"SEC_CAT", ch.secCat},
              {"DESPESAS", ch.expenses},
              {"PEDAGIO", ch.toll},
              {"OUTROS", ch.others},
              {"TOTAL", ch.total},
              {"BASE", ch.base},
              {"ALIQUOTA", ch.rate},
              {"ICMS", ch.tax},
              {"NATUREZA", cargoIds_.at(ch.cargo)},
              {"VOLUMES", ch.packages},
              {"ESPECIE", str(kCargoes[ch.cargo].packageKind)},
              {"PESO_FATURA", ch.invoicedWeight},
              {"M3_LITROS", ch.volume},
              {"TOTAL_FATURA", ch.goodsValue},
              {"OBSERVACAO", remarksText(k.remarks)},
              {"TRANSPORTADORA", k.carrier ? Variant(rnd_.pick(carrierIds_)) : Variant()},
              {"MOTORISTA", k.driver ? Variant(rnd_.pick(drivers_).id) : Variant()},
              {"PLACA", vehicle ? Variant(makePlate(rnd_)) : Variant()},
              {"PLACA_CARRETA", vehicle && rnd_.chance(70) ? Variant(makePlate(rnd_)) : Variant()},
              {"CIDADE_PLACA", vehicle && rnd_.chance(85) ? Variant(rnd_.pick(cityIds_)) : Variant()}});

        // A bound empty text reaches the server as null; an address typed
        // as blanks and trimmed to nothing is kept as an empty text instead.
        if (k.recipientAddress == TypedAddress::Empty)
            exec("UPDATE VOREX_PEC.FRETE_CTRC SET ENDERECO_DESTINATARIO = '' WHERE ID_FRETE_CTRC = :ID", {{"ID", id}});
    }

    // --- accounting inconsistencies waiting for their users ---

    void pendingInconsistencies()
    {
        struct Pending {
            const char* user;
            int company;
            int daysAgo;
            const char* kind;
            const char* document;
            long long key;
            const char* text;
        };
        constexpr std::array<Pending, 6> rows = {{
            {"DEMO", 1, 12, "NF Saída", "2-002215", 2215,
             "Conta contábil de receita não informada para a natureza de operação 5352."},
            {"DEMO", 1, 9, "CTRC", "1-003417", 3417,
             "Histórico padrão inexistente para o lançamento de ICMS sobre frete."},
            {"DEMO", 1, 9, "Título a Receber", "2215/2", 22152,
             "Espécie de cobrança sem conta contábil de clientes associada. Verifique o cadastro da espécie de "
             "cobrança e a configuração da contabilização automática para a empresa antes de reprocessar o "
             "período; os lançamentos deste título ficaram pendentes e não serão enviados à contabilidade "
             "enquanto a inconsistência não for corrigida pelo responsável."},
            {"DEMO", 2, 5, "NF Saída", "1-004318", 4318, "Centro de custo inativo na data do lançamento."},
            {"DEMO", 3, 2, "Baixa de Título", "9811/1", 98111, "Conta bancária sem conta contábil vinculada."},
            {"CONSULTA", 1, 3, "CTRC", "1-003420", 3420, "Período contábil fechado para a data de emissão."},
        }};
        for (const auto& r : rows)
            exec("INSERT INTO VOREX_FIS.INCONSISTENCIA_PENDENTE (ID_INCONSISTENCIA_PENDENTE, USERNAME, "
                 "CODIGO_EMPRESA, DATA, ESPECIE, DOCUMENTO, CHAVE, DESCRICAO_ERRO) "
                 "VALUES (VOREX_FIS.SQ_INCONSISTENCIA_PENDENTE.NEXTVAL, :USERNAME, :EMPRESA, :DATA, :ESPECIE, "
                 ":DOCUMENTO, :CHAVE, :DESCRICAO)",
                 {{"USERNAME", r.user},
                  {"EMPRESA", r.company},
                  {"DATA", plusDays(referenceDay(), -r.daysAgo)},
                  {"ESPECIE", r.kind},
                  {"DOCUMENTO", r.document},
                  {"CHAVE", r.key},
                  {"DESCRICAO", r.text}});
    }

    Connection& c_;
    Random rnd_;
    const int scale_;

    std::vector<long long> cityIds_;
    std::vector<std::vector<std::string>> cepsByCity_;
    std::vector<std::string> ruralCepByCity_;
    std::vector<long long> groupIds_;
    std::vector<long long> cargoIds_;
    std::vector<long long> carrierIds_;
    std::set<std::string> userNames_;
    std::vector<Employee> officeUsers_;
    std::vector<Employee> drivers_;
    std::map<char, std::vector<int>> agentsByType_;
    std::map<char, std::vector<int>> freeAgents_;
    std::vector<Entity> producers_;
    std::vector<Entity> businesses_;
    std::vector<Entity> nullFlag_;
    std::vector<Entity> flag2_;
};

}  // namespace

void generateDemoData(vx::db::Connection& c, const DemoOptions& o)
{
    if (o.scale < 1 || o.scale > 1000)
        throw std::invalid_argument("demo data scale must be between 1 and 1000, not " + std::to_string(o.scale));

    const auto existing = c.execute("SELECT COUNT(*) FROM VOREX.CONFIG_VOREX");
    if (!existing.rows.empty() && existing.rows.front().front().toInt() > 0)
        throw std::runtime_error("the database already holds data: VOREX.CONFIG_VOREX has its row");

    Transaction transaction(c);
    DemoGenerator(c, o).run();
    transaction.commit();
}

}  // namespace vx::dbserver
