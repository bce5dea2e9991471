/*
 * Builds Brazilian documents, phones, plates, postal codes, names and e-mails from digits and
 * names drawn off the random stream. CPF and CNPJ each get two modulo-11 check digits, the second
 * computed over the first, while identity cards and licences are only random digits. Each function
 * consumes the stream in a fixed pattern, so changing the number of draws in one shifts all later
 * data of a seed.
 */
#include "dbserver/DemoDocuments.h"

#include "dbserver/DemoTables.h"
#include "dbserver/DemoText.h"

#include <algorithm>
#include <array>

namespace vx::dbserver::demo {

namespace {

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

// Modulo-11 check digit as CPF and CNPJ use it.
int mod11Digit(const std::vector<int>& digits, const std::vector<int>& weights)
{
    // Weighted sum, e.g. CPF digits 1 to 9 with weights 10 to 2 sum to 210; 210 mod 11 is 1, which
    // is below 2, so the digit is 0.
    int sum = 0;
    for (std::size_t i = 0; i < digits.size(); ++i)
        sum += digits[i] * weights[i];
    const int r = sum % 11;
    return r < 2 ? 0 : 11 - r;
}

}  // namespace

std::vector<int> randomDigits(Random& rnd, int count)
{
    std::vector<int> d;
    for (int i = 0; i < count; ++i)
        d.push_back(rnd.between(0, 9));
    return d;
}

std::string joinDigits(const std::vector<int>& d, std::size_t from, std::size_t to)
{
    std::string s;
    for (std::size_t i = from; i < to; ++i)
        s += static_cast<char>('0' + d[i]);
    return s;
}

std::string makeCpf(Random& rnd)
{
    std::vector<int> d = randomDigits(rnd, 9);
    // Nine equal digits, e.g. 111111111, become 111111112 before the check digits are added.
    if (std::all_of(d.begin(), d.end(), [&](int x) { return x == d[0]; }))
        d[8] = (d[8] + 1) % 10;  // repeated digits are not valid CPFs
    d.push_back(mod11Digit(d, {10, 9, 8, 7, 6, 5, 4, 3, 2}));
    // The second check digit runs over ten digits, the first check digit included; for 123456789
    // it gives 9, so the result is 123.456.789-09.
    d.push_back(mod11Digit(d, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return joinDigits(d, 0, 3) + "." + joinDigits(d, 3, 6) + "." + joinDigits(d, 6, 9) + "-" +
           joinDigits(d, 9, 11);
}

std::string makeCnpj(Random& rnd, int branch)
{
    std::vector<int> d = randomDigits(rnd, 8);
    // The first digit is kept nonzero; the extra draw happens only when it was 0.
    if (d[0] == 0)
        d[0] = rnd.between(1, 9);
    // The branch adds four digits: 1 gives 0, 0, 0, 1, the head office.
    for (const char ch : zeroPad(branch, 4))
        d.push_back(ch - '0');
    d.push_back(mod11Digit(d, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    d.push_back(mod11Digit(d, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return joinDigits(d, 0, 2) + "." + joinDigits(d, 2, 5) + "." + joinDigits(d, 5, 8) + "/" +
           joinDigits(d, 8, 12) + "-" + joinDigits(d, 12, 14);
}

std::string makeRg(Random& rnd)
{
    const auto d = randomDigits(rnd, 8);
    // The check character is drawn, not computed, and 10 prints as X.
    const int check = rnd.between(0, 10);
    return joinDigits(d, 0, 2) + "." + joinDigits(d, 2, 5) + "." + joinDigits(d, 5, 8) + "-" +
           (check == 10 ? std::string("X") : std::to_string(check));
}

std::string makeStateRegistration(Random& rnd, std::string_view uf)
{
    // Twelve digits are drawn for every state, so the stream advances the same way for each. SP
    // uses all twelve in groups of three, PR uses the first ten split 8-2, and any other state
    // uses the first nine.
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

std::string makePlate(Random& rnd)
{
    std::string p;
    for (int i = 0; i < 3; ++i)
        p += static_cast<char>('A' + rnd.between(0, 25));
    // In the Mercosul form the fifth character is one of the letters A to J, drawn as 0 to 9 and
    // offset from A.
    if (rnd.chance(55)) {
        p += static_cast<char>('0' + rnd.between(0, 9));
        p += static_cast<char>('A' + rnd.between(0, 9));
        p += zeroPad(rnd.between(0, 99), 2);
    } else {
        p += "-" + zeroPad(rnd.between(0, 9999), 4);
    }
    return p;
}

// Eleven random digits with no check digit.
std::string makeCnh(Random& rnd)
{
    const auto d = randomDigits(rnd, 11);
    return joinDigits(d, 0, 11);
}

PersonName makePersonName(Random& rnd, int femalePercent)
{
    const bool female = rnd.chance(femalePercent);
    const auto& firstNames = female ? kFemaleNames : kMaleNames;
    PersonName n;
    n.first = str(rnd.pick(firstNames));
    n.full = n.first;
    if (rnd.chance(30)) {
        const std::string second = str(rnd.pick(firstNames));
        // A repeated first name is dropped, though its draw has been used.
        if (second != n.first)
            n.full += " " + second;
    }
    std::string middle;
    // Kinds up to 5 take a surname with its particle, kinds up to 8 a plain one, and kinds above 8
    // none.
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
    // The local part is the first and last names through slug, with a number drawn between 1 and
    // 99 appended when the 40 percent chance hits.
    return slug(n.first) + "." + slug(n.last) + (rnd.chance(40) ? std::to_string(rnd.between(1, 99)) : "") +
           "@" + str(rnd.pick(kEmailDomains));
}

std::string formatCep(int five, int three) { return zeroPad(five, 5) + "-" + zeroPad(three, 3); }

}  // namespace vx::dbserver::demo
