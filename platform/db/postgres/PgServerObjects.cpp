/*
 * Builds the SQL script that prepares the "vx" schema so translated statements answer as Oracle
 * does: a DUAL view with an update trigger that changes nothing, session settings read from custom
 * settings, SYSDATE and SYSTIMESTAMP moved by a session offset, date arithmetic in days, exact
 * division and averages, Oracle's number text, TO_CHAR and TO_DATE, null-skipping concatenation,
 * and operators defined in vx for specific argument type pairs. Two helpers generate the
 * repetitive operator definitions, spliced between raw segments; each segment may use functions
 * created by earlier ones, so the order of the pieces matters.
 */
#include "platform/db/postgres/PgServerObjects.h"

#include <string>
#include <utility>

namespace vx::db::postgres {

namespace {

// A text column compared with or added to a number: the text is read as a
// number (vx.text_as_number), on either side of the operator.
std::string numberTextOperators() {
    // One operator: its symbol, the word used in the generated function name, and whether it
    // compares (boolean result) or computes (numeric result).
    struct Op {
        const char* symbol;
        const char* name;
        bool comparison;
    };
    // Ten operators, each in both text/number orientations, give 20 functions and 20 operators.
    static constexpr Op ops[] = {{"=", "eq", true},     {"<>", "ne", true},       {"<", "lt", true},
                                 {">", "gt", true},     {"<=", "le", true},       {">=", "ge", true},
                                 {"+", "plus", false},  {"-", "minus", false},    {"*", "times", false},
                                 {"/", "divided", false}};
    std::string sql;
    for (const Op& op : ops) {
        const std::string result = op.comparison ? "boolean" : "numeric";
        const std::string symbol = op.symbol;
        // Division goes through vx.divide so text divided by number is exact like numeric
        // division; the rest name pg_catalog's operator explicitly so the body does not find the
        // vx operator being defined.
        const auto body = [&](const std::string& a, const std::string& b) {
            return symbol == "/" ? "vx.divide(" + a + ", " + b + ")" : a + " OPERATOR(pg_catalog." + symbol + ") " + b;
        };
        // Text on the left, then text on the right: the converted side is always the text one.
        for (const bool textFirst : {true, false}) {
            // E.g. "=" with text first gives vx.text_eq_number(a text, b numeric) and "-" with
            // number first gives vx.number_minus_text(a numeric, b text).
            const std::string function = std::string("vx.") + (textFirst ? "text_" : "number_") + op.name +
                                         (textFirst ? "_number" : "_text");
            const std::string left = textFirst ? "text" : "numeric", right = textFirst ? "numeric" : "text";
            // STABLE rather than IMMUTABLE because vx.text_as_number reads the session's decimal
            // character. E.g. vx.text_eq_number's body is "SELECT vx.text_as_number(a)
            // OPERATOR(pg_catalog.=) b".
            sql += "CREATE FUNCTION " + function + "(a " + left + ", b " + right + ") RETURNS " + result +
                   " LANGUAGE sql STABLE AS $$ SELECT " +
                   body(textFirst ? "vx.text_as_number(a)" : "a", textFirst ? "b" : "vx.text_as_number(b)") +
                   " $$;\n";
            // The operator's argument types match its function's exactly, e.g. "CREATE OPERATOR
            // vx.= (LEFTARG = text, RIGHTARG = numeric, FUNCTION = vx.text_eq_number);".
            sql += "CREATE OPERATOR vx." + symbol + " (LEFTARG = " + left + ", RIGHTARG = " + right +
                   ", FUNCTION = " + function + ");\n";
        }
    }
    return sql;
}

// bigint with bigint or integer: + - * in numeric.
std::string bigintOperators() {
    // Three operators over three type pairs give 9 functions and 9 operators. integer with integer
    // is absent here: vx.int_plus, vx.int_minus and vx.int_times in the first segment already map
    // it to bigint.
    static constexpr std::pair<const char*, const char*> ops[] = {{"+", "plus"}, {"-", "minus"}, {"*", "times"}};
    static constexpr std::pair<const char*, const char*> types[] = {
        {"bigint", "bigint"}, {"bigint", "integer"}, {"integer", "bigint"}};
    std::string sql;
    for (const auto& [symbol, name] : ops) {
        for (const auto& [left, right] : types) {
            const std::string function = std::string("vx.whole_") + name + "_" + left + "_" + right;
            // Both sides are cast to numeric, so a bigint product cannot overflow; STRICT makes
            // any null argument give null without running the body. E.g.
            // vx.whole_times_bigint_integer(a bigint, b integer). Chained: an integer product is a
            // bigint, and that bigint times an integer is numeric.
            sql += "CREATE FUNCTION " + function + "(a " + left + ", b " + right +
                   ") RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$ SELECT CAST(a AS numeric) OPERATOR(pg_catalog." +
                   symbol + ") CAST(b AS numeric) $$;\n";
            sql += std::string("CREATE OPERATOR vx.") + symbol + " (LEFTARG = " + left + ", RIGHTARG = " + right +
                   ", FUNCTION = " + function + ");\n";
        }
    }
    return sql;
}

}  // namespace

// The script is three raw segments with bigintOperators() after the first and
// numberTextOperators() after the second; the latter's functions call vx.text_as_number and
// vx.divide, created before them. In vx.divide, 7 / 2 gives q = 3.5 and q * 2 = 7, so 3.5 is
// returned in full; 1 / 3 gives q * 3 ≠ 1, floor(log(0.333...)) = -1, so q is rounded to 14 - (-1)
// = 15 places: 0.333333333333333, 15 significant digits.
const std::string& dialectObjectsScript() {
    // Function bodies name pg_catalog's own operators explicitly: inside "vx"
    // an unqualified operator would find the overrides below again.
    static const std::string script = R"SQL(
CREATE SCHEMA vx;
GRANT USAGE ON SCHEMA vx TO PUBLIC;

CREATE VIEW vx.dual AS SELECT CAST('X' AS varchar(1)) AS dummy;
-- "UPDATE DUAL SET DUMMY = DUMMY" is a row that changes nothing (one row, no lock).
CREATE FUNCTION vx.dual_update() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  RETURN NEW;
END
$$;
CREATE TRIGGER dual_update INSTEAD OF UPDATE ON vx.dual FOR EACH ROW EXECUTE FUNCTION vx.dual_update();
GRANT SELECT, UPDATE ON vx.dual TO PUBLIC;

-- A session setting of the application's packages ("NLS_DATE_FORMAT", "EMPRESA"), null when unset.
CREATE FUNCTION vx.vx_getvar(name text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT NULLIF(pg_catalog.current_setting(pg_catalog.textcat('vorex.', pg_catalog.lower(name)), true), '')
$$;

-- SYSDATE: the server's clock to the second, moved by the session's offset (seconds).
CREATE FUNCTION vx.sysdate() RETURNS timestamp(0) LANGUAGE sql VOLATILE AS $$
  SELECT CAST(pg_catalog.date_trunc('second', CAST(pg_catalog.clock_timestamp() AS timestamp)) OPERATOR(pg_catalog.+)
         pg_catalog.make_interval(secs => CAST(COALESCE(NULLIF(pg_catalog.current_setting('vorex.clock_offset', true), ''), '0') AS float8))
         AS timestamp(0))
$$;
CREATE FUNCTION vx.systimestamp() RETURNS timestamp LANGUAGE sql VOLATILE AS $$
  SELECT CAST(pg_catalog.clock_timestamp() AS timestamp) OPERATOR(pg_catalog.+)
         pg_catalog.make_interval(secs => CAST(COALESCE(NULLIF(pg_catalog.current_setting('vorex.clock_offset', true), ''), '0') AS float8))
$$;
-- USER: the login, in capitals as Oracle names users.
CREATE FUNCTION vx.ora_user() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT pg_catalog.upper(CAST(session_user AS text))
$$;
CREATE FUNCTION vx.raise_application_error(code numeric, message text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  IF code OPERATOR(pg_catalog.>) -20000 OR code OPERATOR(pg_catalog.<) -20999 THEN
    RAISE EXCEPTION USING MESSAGE = 'ORA-21000: error number argument to raise_application_error of '
      OPERATOR(pg_catalog.||) CAST(code AS text) OPERATOR(pg_catalog.||) ' is out of range', ERRCODE = 'P0001';
  END IF;
  RAISE EXCEPTION USING MESSAGE = 'ORA-' OPERATOR(pg_catalog.||) CAST(-code AS text)
    OPERATOR(pg_catalog.||) ': ' OPERATOR(pg_catalog.||) COALESCE(message, ''), ERRCODE = 'P0001';
END
$$;

-- DATE +/- days and DATE - DATE in days, as on Oracle (one function per type of days:
-- operators take their functions' exact argument types).
CREATE FUNCTION vx.date_plus_days(d timestamp, n numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT d OPERATOR(pg_catalog.+) pg_catalog.make_interval(secs => CAST(n AS float8) OPERATOR(pg_catalog.*) 86400)
$$;
CREATE FUNCTION vx.days_plus_date(n numeric, d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT vx.date_plus_days(d, n)
$$;
CREATE FUNCTION vx.date_minus_days(d timestamp, n numeric) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT d OPERATOR(pg_catalog.-) pg_catalog.make_interval(secs => CAST(n AS float8) OPERATOR(pg_catalog.*) 86400)
$$;
CREATE FUNCTION vx.date_plus_days(d timestamp, n integer) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT d OPERATOR(pg_catalog.+) pg_catalog.make_interval(secs => CAST(n AS float8) OPERATOR(pg_catalog.*) 86400)
$$;
CREATE FUNCTION vx.days_plus_date(n integer, d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT vx.date_plus_days(d, n)
$$;
CREATE FUNCTION vx.date_minus_days(d timestamp, n integer) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT d OPERATOR(pg_catalog.-) pg_catalog.make_interval(secs => CAST(n AS float8) OPERATOR(pg_catalog.*) 86400)
$$;
CREATE FUNCTION vx.date_plus_days(d timestamp, n bigint) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT d OPERATOR(pg_catalog.+) pg_catalog.make_interval(secs => CAST(n AS float8) OPERATOR(pg_catalog.*) 86400)
$$;
CREATE FUNCTION vx.days_plus_date(n bigint, d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT vx.date_plus_days(d, n)
$$;
CREATE FUNCTION vx.date_minus_days(d timestamp, n bigint) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT d OPERATOR(pg_catalog.-) pg_catalog.make_interval(secs => CAST(n AS float8) OPERATOR(pg_catalog.*) 86400)
$$;
CREATE FUNCTION vx.date_plus_days(d timestamp, n smallint) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT d OPERATOR(pg_catalog.+) pg_catalog.make_interval(secs => CAST(n AS float8) OPERATOR(pg_catalog.*) 86400)
$$;
CREATE FUNCTION vx.days_plus_date(n smallint, d timestamp) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT vx.date_plus_days(d, n)
$$;
CREATE FUNCTION vx.date_minus_days(d timestamp, n smallint) RETURNS timestamp LANGUAGE sql IMMUTABLE AS $$
  SELECT d OPERATOR(pg_catalog.-) pg_catalog.make_interval(secs => CAST(n AS float8) OPERATOR(pg_catalog.*) 86400)
$$;
CREATE FUNCTION vx.date_minus_date(a timestamp, b timestamp) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT (pg_catalog.date_part('epoch', a) OPERATOR(pg_catalog.-) pg_catalog.date_part('epoch', b))::numeric
         OPERATOR(pg_catalog./) 86400
$$;
CREATE OPERATOR vx.+ (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = vx.date_plus_days);
CREATE OPERATOR vx.+ (LEFTARG = numeric, RIGHTARG = timestamp, FUNCTION = vx.days_plus_date);
CREATE OPERATOR vx.- (LEFTARG = timestamp, RIGHTARG = numeric, FUNCTION = vx.date_minus_days);
CREATE OPERATOR vx.+ (LEFTARG = timestamp, RIGHTARG = integer, FUNCTION = vx.date_plus_days);
CREATE OPERATOR vx.+ (LEFTARG = integer, RIGHTARG = timestamp, FUNCTION = vx.days_plus_date);
CREATE OPERATOR vx.- (LEFTARG = timestamp, RIGHTARG = integer, FUNCTION = vx.date_minus_days);
CREATE OPERATOR vx.+ (LEFTARG = timestamp, RIGHTARG = bigint, FUNCTION = vx.date_plus_days);
CREATE OPERATOR vx.+ (LEFTARG = bigint, RIGHTARG = timestamp, FUNCTION = vx.days_plus_date);
CREATE OPERATOR vx.- (LEFTARG = timestamp, RIGHTARG = bigint, FUNCTION = vx.date_minus_days);
CREATE OPERATOR vx.+ (LEFTARG = timestamp, RIGHTARG = smallint, FUNCTION = vx.date_plus_days);
CREATE OPERATOR vx.+ (LEFTARG = smallint, RIGHTARG = timestamp, FUNCTION = vx.days_plus_date);
CREATE OPERATOR vx.- (LEFTARG = timestamp, RIGHTARG = smallint, FUNCTION = vx.date_minus_days);
CREATE OPERATOR vx.- (LEFTARG = timestamp, RIGHTARG = timestamp, FUNCTION = vx.date_minus_date);
-- orafce's TO_DATE gives its own date type, whose difference would find the operator above inside orafce.
CREATE FUNCTION vx.date_minus_date(a oracle.date, b oracle.date) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT vx.date_minus_date(CAST(a AS timestamp), CAST(b AS timestamp))
$$;
CREATE OPERATOR vx.- (LEFTARG = oracle.date, RIGHTARG = oracle.date, FUNCTION = vx.date_minus_date);

-- Division is exact: 7 / 2 is 3.5, not 3. A quotient that ends is given in
-- full; one that never ends (1 / 3) has 15 significant digits, as on the
-- embedded engine (the server's own would carry 20 or more, which the
-- application's values cannot hold).
CREATE FUNCTION vx.divide(a numeric, b numeric) RETURNS numeric LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  q numeric;
BEGIN
  IF b OPERATOR(pg_catalog.=) 0 THEN
    RAISE division_by_zero;
  END IF;
  IF a OPERATOR(pg_catalog.=) 0 THEN
    RETURN 0;
  END IF;
  q := pg_catalog.round(a, 80) OPERATOR(pg_catalog./) b;
  IF q OPERATOR(pg_catalog.*) b OPERATOR(pg_catalog.=) a THEN
    RETURN pg_catalog.trim_scale(q);
  END IF;
  RETURN pg_catalog.trim_scale(pg_catalog.round(q, 14 OPERATOR(pg_catalog.-)
    CAST(pg_catalog.floor(pg_catalog.log(pg_catalog.abs(q))) AS integer)));
END
$$;
CREATE OPERATOR vx./ (LEFTARG = numeric, RIGHTARG = numeric, FUNCTION = vx.divide);
CREATE FUNCTION vx.divide(a integer, b integer) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT vx.divide(CAST(a AS numeric), CAST(b AS numeric))
$$;
CREATE OPERATOR vx./ (LEFTARG = integer, RIGHTARG = integer, FUNCTION = vx.divide);
CREATE FUNCTION vx.divide(a bigint, b bigint) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT vx.divide(CAST(a AS numeric), CAST(b AS numeric))
$$;
CREATE OPERATOR vx./ (LEFTARG = bigint, RIGHTARG = bigint, FUNCTION = vx.divide);
CREATE FUNCTION vx.divide(a integer, b bigint) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT vx.divide(CAST(a AS numeric), CAST(b AS numeric))
$$;
CREATE OPERATOR vx./ (LEFTARG = integer, RIGHTARG = bigint, FUNCTION = vx.divide);
CREATE FUNCTION vx.divide(a bigint, b integer) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT vx.divide(CAST(a AS numeric), CAST(b AS numeric))
$$;
CREATE OPERATOR vx./ (LEFTARG = bigint, RIGHTARG = integer, FUNCTION = vx.divide);
CREATE FUNCTION vx.divide(a smallint, b smallint) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT vx.divide(CAST(a AS numeric), CAST(b AS numeric))
$$;
CREATE OPERATOR vx./ (LEFTARG = smallint, RIGHTARG = smallint, FUNCTION = vx.divide);

-- A number as Oracle writes it without a format: no trailing zeros, no zero before the point.
CREATE FUNCTION vx.number_text(n numeric) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT CASE WHEN t LIKE '0.%' THEN pg_catalog.substr(t, 2)
              WHEN t LIKE '-0.%' THEN pg_catalog.textcat('-', pg_catalog.substr(t, 3))
              ELSE t END
    FROM (SELECT CAST(pg_catalog.trim_scale(n) AS text) AS t) s
$$;
-- TO_CHAR as the session's NLS settings make it: a number's decimal character,
-- the D and G of a number format, a date's default format. Month and day
-- names exist in English only on the server: a Portuguese session that asks
-- for them gets an error, never an English name.
CREATE FUNCTION vx.nls_decimal() RETURNS text LANGUAGE sql STABLE AS $$
  SELECT pg_catalog.substr(COALESCE(NULLIF(pg_catalog.current_setting('vorex.nls_numeric_characters', true), ''), '.,'), 1, 1)
$$;
CREATE FUNCTION vx.to_char(n numeric) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT pg_catalog.replace(vx.number_text(n), '.', vx.nls_decimal())
$$;
CREATE FUNCTION vx.to_char(n numeric, fmt text) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  r text := pg_catalog.to_char(n, fmt);
BEGIN
  -- D and G follow the session; "." and "," of the format are themselves.
  IF vx.nls_decimal() = ',' AND pg_catalog.upper(fmt) ~ '[DG]' AND fmt !~ '[.,]' THEN
    r := pg_catalog.translate(r, '.,', ',.');
  END IF;
  RETURN NULLIF(r, '');
END
$$;
CREATE FUNCTION vx.to_char(d timestamp, fmt text) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF pg_catalog.upper(COALESCE(NULLIF(pg_catalog.current_setting('vorex.nls_language', true), ''), 'AMERICAN')) <> 'AMERICAN'
     AND pg_catalog.upper(fmt) ~ '(MON|DAY|DY)' THEN
    RAISE EXCEPTION USING MESSAGE = 'ORA-01821: date format not recognized (month and day names of the session''s language)',
      ERRCODE = 'P0001';
  END IF;
  RETURN NULLIF(pg_catalog.to_char(d, fmt), '');
END
$$;
CREATE FUNCTION vx.to_char(d timestamp) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT vx.to_char(d, COALESCE(NULLIF(pg_catalog.current_setting('vorex.nls_date_format', true), ''), 'DD-MON-RR'))
$$;
CREATE FUNCTION vx.to_char(t text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(t, '')
$$;

-- Any value as the text a concatenation takes of it.
CREATE FUNCTION vx.any_text(v anynonarray) RETURNS text LANGUAGE plpgsql STABLE AS $$
BEGIN
  IF pg_catalog.pg_typeof(v) IN ('numeric'::regtype, 'integer'::regtype, 'bigint'::regtype, 'smallint'::regtype) THEN
    RETURN vx.number_text(CAST(CAST(v AS text) AS numeric));
  END IF;
  -- A date in the session's date format, as Oracle converts it.
  IF pg_catalog.pg_typeof(v) IN ('timestamp'::regtype, 'date'::regtype) THEN
    RETURN pg_catalog.to_char(CAST(CAST(v AS text) AS timestamp),
      COALESCE(NULLIF(pg_catalog.current_setting('vorex.nls_date_format', true), ''), 'DD-MON-RR'));
  END IF;
  RETURN CAST(v AS text);
END
$$;

-- Concatenation skips nulls, and an empty result is null. Two numbers
-- concatenated directly are refused by the server as ambiguous (ORA-00932).
CREATE FUNCTION vx.concat_text(a text, b text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT NULLIF(pg_catalog.textcat(COALESCE(a, ''), COALESCE(b, '')), '')
$$;
CREATE FUNCTION vx.concat_any(a text, b anynonarray) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT vx.concat_text(a, vx.any_text(b))
$$;
CREATE FUNCTION vx.concat_any(a anynonarray, b text) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT vx.concat_text(vx.any_text(a), b)
$$;
CREATE OPERATOR vx.|| (LEFTARG = text, RIGHTARG = text, FUNCTION = vx.concat_text);
CREATE OPERATOR vx.|| (LEFTARG = text, RIGHTARG = anynonarray, FUNCTION = vx.concat_any);
CREATE OPERATOR vx.|| (LEFTARG = anynonarray, RIGHTARG = text, FUNCTION = vx.concat_any);

-- A CHAR(n) value keeps its blanks in a concatenation, as on Oracle (the
-- server's own cast to text would drop them; its output form keeps them).
CREATE FUNCTION vx.concat_char(a text, b bpchar) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT vx.concat_text(a, pg_catalog.concat(b))
$$;
CREATE FUNCTION vx.concat_char(a bpchar, b text) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT vx.concat_text(pg_catalog.concat(a), b)
$$;
CREATE FUNCTION vx.concat_char(a bpchar, b bpchar) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT vx.concat_text(pg_catalog.concat(a), pg_catalog.concat(b))
$$;
CREATE OPERATOR vx.|| (LEFTARG = text, RIGHTARG = bpchar, FUNCTION = vx.concat_char);
CREATE OPERATOR vx.|| (LEFTARG = bpchar, RIGHTARG = text, FUNCTION = vx.concat_char);
CREATE OPERATOR vx.|| (LEFTARG = bpchar, RIGHTARG = bpchar, FUNCTION = vx.concat_char);

-- A position or a count as Oracle reads a number: truncated, far values held in range.
CREATE FUNCTION vx.clamped_integer(n numeric) RETURNS integer LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT CAST(pg_catalog.trunc(LEAST(GREATEST(n, -2147483647), 2147483647)) AS integer)
$$;
-- SUBSTR with any number for its position and length.
CREATE FUNCTION vx.substr(s text, p numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT oracle.substr(s, vx.clamped_integer(p))
$$;
CREATE FUNCTION vx.substr(s text, p numeric, l numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT oracle.substr(s, vx.clamped_integer(p), vx.clamped_integer(l))
$$;
CREATE FUNCTION vx.substr(s numeric, p numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT vx.substr(vx.number_text(s), p)
$$;
CREATE FUNCTION vx.substr(s numeric, p numeric, l numeric) RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT vx.substr(vx.number_text(s), p, l)
$$;
-- LPAD/RPAD: a result longer than a text in SQL may be is refused, as on Oracle.
CREATE FUNCTION vx.pad_length(n numeric) RETURNS integer LANGUAGE plpgsql IMMUTABLE STRICT AS $$
BEGIN
  IF n OPERATOR(pg_catalog.>) 4000 THEN
    RAISE EXCEPTION USING MESSAGE = 'ORA-01489: result of string concatenation is too long', ERRCODE = 'P0001';
  END IF;
  RETURN vx.clamped_integer(n);
END
$$;
CREATE FUNCTION vx.lpad(s text, n numeric, p text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT oracle.lpad(s, vx.pad_length(n), p)
$$;
CREATE FUNCTION vx.lpad(s numeric, n numeric, p text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT vx.lpad(vx.number_text(s), n, p)
$$;
CREATE FUNCTION vx.rpad(s text, n numeric, p text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT oracle.rpad(s, vx.pad_length(n), p)
$$;
CREATE FUNCTION vx.rpad(s numeric, n numeric, p text DEFAULT ' ') RETURNS text LANGUAGE sql IMMUTABLE AS $$
  SELECT vx.rpad(vx.number_text(s), n, p)
$$;

-- TO_DATE as Oracle reads a text through a format model, with Oracle's errors:
-- separators are read leniently, missing trailing fields take their defaults
-- (the current month and year, day 1, midnight), month names in Portuguese or English.
CREATE FUNCTION vx.ora_error(message text) RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION USING MESSAGE = message, ERRCODE = 'P0001';
END
$$;
-- Whole numbers written in a statement are the server's integers: their
-- sums, differences and products are bigints, and those of bigints numerics,
-- so that 99999999 * 99999999 does not overflow where Oracle's NUMBER holds it.
CREATE FUNCTION vx.int_plus(a integer, b integer) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT CAST(a AS bigint) OPERATOR(pg_catalog.+) b
$$;
CREATE FUNCTION vx.int_minus(a integer, b integer) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT CAST(a AS bigint) OPERATOR(pg_catalog.-) b
$$;
CREATE FUNCTION vx.int_times(a integer, b integer) RETURNS bigint LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT CAST(a AS bigint) OPERATOR(pg_catalog.*) b
$$;
CREATE OPERATOR vx.+ (LEFTARG = integer, RIGHTARG = integer, FUNCTION = vx.int_plus);
CREATE OPERATOR vx.- (LEFTARG = integer, RIGHTARG = integer, FUNCTION = vx.int_minus);
CREATE OPERATOR vx.* (LEFTARG = integer, RIGHTARG = integer, FUNCTION = vx.int_times);
)SQL"
                                      + bigintOperators() + R"SQL(

-- POWER: exact for a whole exponent >= 0; any other power has 15 significant digits.
CREATE FUNCTION vx.power(x numeric, n numeric) RETURNS numeric LANGUAGE plpgsql IMMUTABLE STRICT AS $$
DECLARE
  r numeric;
BEGIN
  IF x OPERATOR(pg_catalog.=) 0 AND n OPERATOR(pg_catalog.<) 0 THEN
    RAISE division_by_zero;
  END IF;
  r := pg_catalog.power(x, n);
  IF r OPERATOR(pg_catalog.=) 0 OR (n OPERATOR(pg_catalog.>=) 0 AND n OPERATOR(pg_catalog.=) pg_catalog.trunc(n)) THEN
    RETURN r;
  END IF;
  RETURN pg_catalog.trim_scale(pg_catalog.round(r, 14 OPERATOR(pg_catalog.-)
    CAST(pg_catalog.floor(pg_catalog.log(pg_catalog.abs(r))) AS integer)));
END
$$;

-- AVG as the quotient of the exact sum by the count (see vx.divide).
CREATE FUNCTION vx.avg_final(s numeric[]) RETURNS numeric LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN s[2] OPERATOR(pg_catalog.=) 0 THEN NULL ELSE vx.divide(s[1], s[2]) END
$$;
CREATE FUNCTION vx.avg_step(s numeric[], v numeric) RETURNS numeric[] LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN v IS NULL THEN s
              ELSE ARRAY[s[1] OPERATOR(pg_catalog.+) v, s[2] OPERATOR(pg_catalog.+) 1] END
$$;
CREATE FUNCTION vx.avg_step(s numeric[], v integer) RETURNS numeric[] LANGUAGE sql IMMUTABLE AS $$
  SELECT vx.avg_step(s, CAST(v AS numeric))
$$;
CREATE FUNCTION vx.avg_step(s numeric[], v bigint) RETURNS numeric[] LANGUAGE sql IMMUTABLE AS $$
  SELECT vx.avg_step(s, CAST(v AS numeric))
$$;
CREATE AGGREGATE vx.avg(numeric) (SFUNC = vx.avg_step, STYPE = numeric[], INITCOND = '{0,0}', FINALFUNC = vx.avg_final);
CREATE AGGREGATE vx.avg(integer) (SFUNC = vx.avg_step, STYPE = numeric[], INITCOND = '{0,0}', FINALFUNC = vx.avg_final);
CREATE AGGREGATE vx.avg(bigint) (SFUNC = vx.avg_step, STYPE = numeric[], INITCOND = '{0,0}', FINALFUNC = vx.avg_final);

-- A text meeting a number is read as Oracle reads it without a format:
-- blanks around, a sign, digits with the session's decimal character, an
-- exponent; anything else is ORA-01722.
CREATE FUNCTION vx.text_as_number(t text) RETURNS numeric LANGUAGE plpgsql STABLE STRICT AS $$
DECLARE
  s text := pg_catalog.btrim(t, E' \t\r\n');
  d text := vx.nls_decimal();
BEGIN
  IF d OPERATOR(pg_catalog.<>) '.' THEN
    IF pg_catalog.strpos(s, '.') OPERATOR(pg_catalog.>) 0 THEN
      s := 'x';
    END IF;
    s := pg_catalog.replace(s, d, '.');
  END IF;
  IF s OPERATOR(pg_catalog.!~) '^[+-]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][+-]?[0-9]+)?$' THEN
    RAISE EXCEPTION USING MESSAGE = 'ORA-01722: invalid number', ERRCODE = 'P0001';
  END IF;
  RETURN CAST(s AS numeric);
END
$$;
CREATE FUNCTION vx.text_as_number(n numeric) RETURNS numeric LANGUAGE sql IMMUTABLE STRICT AS $$
  SELECT n
$$;
)SQL"
                                      + numberTextOperators() + R"SQL(
-- Raises an Oracle error where a value of the caller's type is expected.
CREATE FUNCTION vx.ora_error(message text, model anyelement) RETURNS anyelement LANGUAGE plpgsql AS $$
BEGIN
  RAISE EXCEPTION USING MESSAGE = message, ERRCODE = 'P0001';
END
$$;
CREATE FUNCTION vx.nls_portuguese() RETURNS boolean LANGUAGE sql STABLE AS $$
  SELECT pg_catalog.upper(COALESCE(pg_catalog.current_setting('vorex.nls_language', true), '')) LIKE '%PORTUGUESE%'
$$;

-- TO_CHAR(datetime, literal model): the dialect has read the model (PgFormatModels.cpp)
-- into pieces, one list per language: T text, P the server's own pattern, S the
-- year's sign, Q seconds of the day, F fraction digits, X radix character, M/m
-- month name/abbreviation, N/n day name/abbreviation, R roman month (case U/C/L,
-- then 1 in fill mode), E an error.
CREATE FUNCTION vx.format_model(d timestamp, en text[], pt text[], npattern text, nwidth integer, nflags text,
                                hexdigits integer) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  portuguese boolean := vx.nls_portuguese();
  -- Upper and lower forms apart: the server's case mapping need not know ç and á.
  months_en text[] := ARRAY['JANUARY','FEBRUARY','MARCH','APRIL','MAY','JUNE','JULY','AUGUST','SEPTEMBER',
                            'OCTOBER','NOVEMBER','DECEMBER'];
  months_pt text[] := ARRAY['JANEIRO','FEVEREIRO','MARÇO','ABRIL','MAIO','JUNHO','JULHO','AGOSTO','SETEMBRO',
                            'OUTUBRO','NOVEMBRO','DEZEMBRO'];
  months_pt_lower text[] := ARRAY['janeiro','fevereiro','março','abril','maio','junho','julho','agosto','setembro',
                                  'outubro','novembro','dezembro'];
  mon_en text[] := ARRAY['JAN','FEB','MAR','APR','MAY','JUN','JUL','AUG','SEP','OCT','NOV','DEC'];
  mon_pt text[] := ARRAY['JAN','FEV','MAR','ABR','MAI','JUN','JUL','AGO','SET','OUT','NOV','DEZ'];
  days_en text[] := ARRAY['SUNDAY','MONDAY','TUESDAY','WEDNESDAY','THURSDAY','FRIDAY','SATURDAY'];
  days_pt text[] := ARRAY['DOMINGO','SEGUNDA-FEIRA','TERÇA-FEIRA','QUARTA-FEIRA','QUINTA-FEIRA','SEXTA-FEIRA','SÁBADO'];
  days_pt_lower text[] := ARRAY['domingo','segunda-feira','terça-feira','quarta-feira','quinta-feira','sexta-feira','sábado'];
  dy_en text[] := ARRAY['SUN','MON','TUE','WED','THU','FRI','SAT'];
  dy_pt text[] := ARRAY['DOM','SEG','TER','QUA','QUI','SEX','SÁB'];
  dy_pt_lower text[] := ARRAY['dom','seg','ter','qua','qui','sex','sáb'];
  roman text[] := ARRAY['I','II','III','IV','V','VI','VII','VIII','IX','X','XI','XII'];
  mo integer;
  wd integer;
  p text;
  k text;
  w text;
  up text;
  lo text;
  width integer;
  r text := '';
BEGIN
  IF d IS NULL THEN
    RETURN NULL;
  END IF;
  mo := CAST(pg_catalog.date_part('month', d) AS integer);
  wd := CAST(pg_catalog.date_part('dow', d) AS integer) OPERATOR(pg_catalog.+) 1;
  FOREACH p IN ARRAY CASE WHEN portuguese THEN pt ELSE en END LOOP
    k := pg_catalog.substr(p, 1, 1);
    w := NULL;
    IF k = 'T' THEN
      w := pg_catalog.substr(p, 2);
    ELSIF k = 'P' THEN
      w := pg_catalog.to_char(d, pg_catalog.substr(p, 2));
    ELSIF k = 'E' THEN
      RAISE EXCEPTION USING MESSAGE = pg_catalog.substr(p, 2), ERRCODE = 'P0001';
    ELSIF k = 'S' THEN
      w := CASE WHEN d < CAST('0001-01-01' AS timestamp) THEN '-' WHEN pg_catalog.substr(p, 2) = '1' THEN '' ELSE ' ' END;
    ELSIF k = 'Q' THEN
      w := pg_catalog.to_char(d, 'SSSS');
      IF pg_catalog.substr(p, 2) = '0' THEN
        w := pg_catalog.lpad(w, 5, '0');
      END IF;
    ELSIF k = 'F' THEN
      w := pg_catalog.substr(pg_catalog.rpad(pg_catalog.to_char(d, 'US'), 9, '0'), 1, CAST(pg_catalog.substr(p, 2) AS integer));
    ELSIF k = 'X' THEN
      w := vx.nls_decimal();
    ELSE
      width := 0;
      IF k = 'M' THEN
        up := CASE WHEN portuguese THEN months_pt[mo] ELSE months_en[mo] END;
        lo := CASE WHEN portuguese THEN months_pt_lower[mo] ELSE pg_catalog.lower(months_en[mo]) END;
        width := 9;
      ELSIF k = 'm' THEN
        up := CASE WHEN portuguese THEN mon_pt[mo] ELSE mon_en[mo] END;
        lo := pg_catalog.lower(up);
      ELSIF k = 'N' THEN
        up := CASE WHEN portuguese THEN days_pt[wd] ELSE days_en[wd] END;
        lo := CASE WHEN portuguese THEN days_pt_lower[wd] ELSE pg_catalog.lower(days_en[wd]) END;
        width := CASE WHEN portuguese THEN 13 ELSE 9 END;
      ELSIF k = 'n' THEN
        up := CASE WHEN portuguese THEN dy_pt[wd] ELSE dy_en[wd] END;
        lo := CASE WHEN portuguese THEN dy_pt_lower[wd] ELSE pg_catalog.lower(dy_en[wd]) END;
      ELSE
        up := roman[mo];
        lo := pg_catalog.lower(up);
        width := 4;
      END IF;
      w := CASE pg_catalog.substr(p, 2, 1) WHEN 'U' THEN up WHEN 'L' THEN lo
           ELSE pg_catalog.textcat(pg_catalog.substr(up, 1, 1), pg_catalog.substr(lo, 2)) END;
      IF pg_catalog.substr(p, 3, 1) = '0' AND width > 0 THEN
        w := pg_catalog.rpad(w, width);
      END IF;
    END IF;
    r := pg_catalog.textcat(r, COALESCE(w, ''));
  END LOOP;
  RETURN NULLIF(r, '');
END
$$;
-- TO_CHAR(number, literal model): the server's pattern for the digits (G and D as
-- ',' and '.', changed to the session's characters), then what the dialect's flags
-- add: E scientific, $ L C U the currency, X/x hexadecimal (Z zeros), T text minimum,
-- F fill mode. A value too wide is all '#', nwidth of them.
CREATE FUNCTION vx.format_model(n numeric, en text[], pt text[], npattern text, nwidth integer, nflags text,
                                hexdigits integer) RETURNS text LANGUAGE plpgsql STABLE AS $$
DECLARE
  brazil boolean := vx.nls_decimal() = ',';
  fill boolean := pg_catalog.strpos(nflags, 'F') > 0;
  r text;
  cur text;
  v numeric;
BEGIN
  IF n IS NULL THEN
    RETURN NULL;
  END IF;
  IF pg_catalog.substr(npattern, 1, 1) = 'E' THEN
    RAISE EXCEPTION USING MESSAGE = pg_catalog.substr(npattern, 2), ERRCODE = 'P0001';
  END IF;
  IF pg_catalog.strpos(nflags, 'T') > 0 THEN
    RETURN vx.to_char(n);
  END IF;
  IF pg_catalog.strpos(pg_catalog.upper(nflags), 'X') > 0 THEN
    v := pg_catalog.round(n);
    IF v < 0 OR v > 9223372036854775807 THEN
      RETURN pg_catalog.repeat('#', hexdigits OPERATOR(pg_catalog.+) 1);
    END IF;
    r := pg_catalog.to_hex(CAST(v AS bigint));
    IF pg_catalog.length(r) > hexdigits THEN
      RETURN pg_catalog.repeat('#', hexdigits OPERATOR(pg_catalog.+) 1);
    END IF;
    IF pg_catalog.strpos(nflags, 'X') > 0 THEN
      r := pg_catalog.upper(r);
    END IF;
    r := pg_catalog.lpad(r, hexdigits, CASE WHEN pg_catalog.strpos(nflags, 'Z') > 0 THEN '0' ELSE ' ' END);
    RETURN CASE WHEN fill THEN pg_catalog.ltrim(r) ELSE pg_catalog.textcat(' ', r) END;
  END IF;
  r := pg_catalog.to_char(n, npattern);
  IF pg_catalog.strpos(r, '#') > 0 THEN
    RETURN pg_catalog.repeat('#', nwidth);
  END IF;
  IF pg_catalog.strpos(nflags, 'E') > 0 THEN
    r := pg_catalog.upper(r);
    IF NOT fill THEN
      r := pg_catalog.lpad(r, nwidth);
    END IF;
  END IF;
  IF pg_catalog.strpos(nflags, 'G') > 0 AND brazil THEN
    r := pg_catalog.translate(r, '.,', ',.');
  END IF;
  cur := CASE WHEN pg_catalog.strpos(nflags, '$') > 0 THEN '$'
              WHEN pg_catalog.strpos(nflags, 'L') > 0 OR pg_catalog.strpos(nflags, 'U') > 0 THEN CASE WHEN brazil THEN 'R$' ELSE '$' END
              WHEN pg_catalog.strpos(nflags, 'C') > 0 THEN CASE WHEN brazil THEN 'BRL' ELSE 'USD' END END;
  IF cur IS NOT NULL THEN
    -- After the blanks and the sign, before the digits; L and U take ten places.
    r := pg_catalog.regexp_replace(r, '^( *)([-+<]?)', pg_catalog.textcat('\1\2', pg_catalog.replace(cur, '\', '\\')));
    IF NOT fill AND (pg_catalog.strpos(nflags, 'L') > 0 OR pg_catalog.strpos(nflags, 'U') > 0) THEN
      r := pg_catalog.textcat(pg_catalog.repeat(' ', 10 OPERATOR(pg_catalog.-) pg_catalog.length(cur)), r);
    END IF;
  END IF;
  RETURN NULLIF(r, '');
END
$$;
CREATE FUNCTION vx.format_model(t text, en text[], pt text[], npattern text, nwidth integer, nflags text,
                                hexdigits integer) RETURNS text LANGUAGE sql STABLE AS $$
  SELECT vx.format_model(CAST(t AS numeric), en, pt, npattern, nwidth, nflags, hexdigits)
$$;
CREATE FUNCTION vx.to_date(t text, fmt text) RETURNS timestamp LANGUAGE plpgsql STABLE STRICT AS $$
DECLARE
  f text := pg_catalog.upper(fmt);
  flen int := pg_catalog.length(fmt);
  n int := pg_catalog.length(t);
  i int := 1;
  p int := 1;
  kind text;
  lit text;
  width int;
  v int;
  digits int;
  c text;
  k int;
  found int;
  names text[] := ARRAY['JANEIRO', 'FEVEREIRO', 'MARÇO', 'ABRIL', 'MAIO', 'JUNHO', 'JULHO', 'AGOSTO', 'SETEMBRO',
    'OUTUBRO', 'NOVEMBRO', 'DEZEMBRO', 'JANUARY', 'FEBRUARY', 'MARCH', 'APRIL', 'MAY', 'JUNE', 'JULY', 'AUGUST',
    'SEPTEMBER', 'OCTOBER', 'NOVEMBER', 'DECEMBER', 'JAN', 'FEV', 'MAR', 'ABR', 'MAI', 'JUN', 'JUL', 'AGO', 'SET',
    'OUT', 'NOV', 'DEZ', 'JAN', 'FEB', 'MAR', 'APR', 'MAY', 'JUN', 'JUL', 'AUG', 'SEP', 'OCT', 'NOV', 'DEC'];
  yr int := CAST(pg_catalog.date_part('year', vx.sysdate()) AS int);
  mo int := CAST(pg_catalog.date_part('month', vx.sysdate()) AS int);
  dy int := 1;
  hh int := 0;
  mi int := 0;
  ss int := 0;
  meridian boolean := false;
  pm boolean := false;
BEGIN
  WHILE i <= flen LOOP
    kind := NULL;
    IF pg_catalog.substr(f, i, 1) = '"' THEN
      k := pg_catalog.strpos(pg_catalog.substr(fmt, i + 1), '"');
      IF k = 0 THEN PERFORM vx.ora_error('ORA-01821: date format not recognized'); END IF;
      kind := 'LIT';
      lit := pg_catalog.substr(fmt, i + 1, k - 1);
      i := i + k + 1;
    ELSIF pg_catalog.substr(f, i, 2) = 'FM' THEN kind := 'FM'; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 5) = 'SYYYY' THEN kind := 'Y4'; i := i + 5;
    ELSIF pg_catalog.substr(f, i, 4) IN ('YYYY', 'RRRR') THEN kind := 'Y4'; i := i + 4;
    ELSIF pg_catalog.substr(f, i, 3) = 'YYY' THEN kind := 'Y3'; i := i + 3;
    ELSIF pg_catalog.substr(f, i, 2) IN ('YY', 'RR') THEN kind := 'Y2'; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 1) = 'Y' THEN kind := 'Y1'; i := i + 1;
    ELSIF pg_catalog.substr(f, i, 5) = 'MONTH' THEN kind := 'MONTHNAME'; i := i + 5;
    ELSIF pg_catalog.substr(f, i, 3) = 'MON' THEN kind := 'MONTHNAME'; i := i + 3;
    ELSIF pg_catalog.substr(f, i, 2) = 'MM' THEN kind := 'MM'; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 2) = 'MI' THEN kind := 'MI'; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 3) = 'DDD' THEN kind := 'DDD'; i := i + 3;
    ELSIF pg_catalog.substr(f, i, 2) = 'DD' THEN kind := 'DD'; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 3) = 'DAY' THEN kind := 'DAYNAME'; i := i + 3;
    ELSIF pg_catalog.substr(f, i, 2) = 'DY' THEN kind := 'DAYNAME'; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 1) = 'D' THEN kind := 'D'; i := i + 1;
    ELSIF pg_catalog.substr(f, i, 4) = 'HH24' THEN kind := 'HH24'; i := i + 4;
    ELSIF pg_catalog.substr(f, i, 4) = 'HH12' THEN kind := 'HH12'; i := i + 4;
    ELSIF pg_catalog.substr(f, i, 2) = 'HH' THEN kind := 'HH12'; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 5) = 'SSSSS' THEN kind := 'SSSSS'; i := i + 5;
    ELSIF pg_catalog.substr(f, i, 2) = 'SS' THEN kind := 'SS'; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 4) IN ('A.M.', 'P.M.') THEN kind := 'AM.'; i := i + 4;
    ELSIF pg_catalog.substr(f, i, 2) IN ('AM', 'PM') THEN kind := 'AM'; i := i + 2;
    ELSIF pg_catalog.substr(f, i, 1) IN ('Q', 'J') THEN kind := pg_catalog.substr(f, i, 1); i := i + 1;
    ELSIF pg_catalog.substr(f, i, 1) ~ '[A-Z0-9]' THEN
      PERFORM vx.ora_error('ORA-01821: date format not recognized');
    ELSE
      i := i + 1;  -- a separator: the text's own are read before each field
      CONTINUE;
    END IF;
    CONTINUE WHEN kind = 'FM';
    IF kind = 'LIT' THEN
      CONTINUE WHEN lit !~ '[[:alnum:]]';
      WHILE p <= n AND pg_catalog.substr(t, p, 1) = ' ' LOOP p := p + 1; END LOOP;
      IF pg_catalog.upper(pg_catalog.substr(t, p, pg_catalog.length(lit))) <> pg_catalog.upper(lit) THEN
        PERFORM vx.ora_error('ORA-01861: literal does not match format string');
      END IF;
      p := p + pg_catalog.length(lit);
      CONTINUE;
    END IF;
    WHILE p <= n AND pg_catalog.substr(t, p, 1) !~ '[A-Za-z0-9]' AND pg_catalog.ascii(pg_catalog.substr(t, p, 1)) < 128 LOOP
      p := p + 1;
    END LOOP;
    EXIT WHEN p > n;
    IF kind = 'MONTHNAME' THEN
      c := pg_catalog.translate(pg_catalog.upper(pg_catalog.substr(t, p)), 'çãâáéêíóôõú', 'ÇÃÂÁÉÊÍÓÔÕÚ');
      found := NULL;
      FOR k IN 1 .. 48 LOOP
        IF pg_catalog.starts_with(c, names[k]) THEN
          found := (k - 1) % 12 + 1;
          p := p + pg_catalog.length(names[k]);
          EXIT;
        END IF;
      END LOOP;
      IF found IS NULL THEN PERFORM vx.ora_error('ORA-01843: not a valid month'); END IF;
      mo := found;
      CONTINUE;
    END IF;
    IF kind IN ('AM', 'AM.') THEN
      c := pg_catalog.upper(pg_catalog.substr(t, p, 1));
      IF c NOT IN ('A', 'P') OR p + 1 > n THEN PERFORM vx.ora_error('ORA-01855: AM/A.M. or PM/P.M. required'); END IF;
      meridian := true;
      pm := c = 'P';
      p := p + CASE WHEN kind = 'AM' THEN 2 ELSE 4 END;
      CONTINUE;
    END IF;
    IF kind = 'DAYNAME' THEN
      WHILE p <= n AND (pg_catalog.substr(t, p, 1) ~ '[A-Za-z-]' OR pg_catalog.ascii(pg_catalog.substr(t, p, 1)) >= 128) LOOP
        p := p + 1;
      END LOOP;
      CONTINUE;
    END IF;
    IF pg_catalog.substr(t, p, 1) !~ '[0-9]' THEN
      PERFORM vx.ora_error('ORA-01858: a non-numeric character was found where a numeric was expected');
    END IF;
    width := CASE kind WHEN 'Y4' THEN 4 WHEN 'Y3' THEN 3 WHEN 'DDD' THEN 3 WHEN 'SSSSS' THEN 5 WHEN 'J' THEN 7
                       WHEN 'Y1' THEN 1 WHEN 'D' THEN 1 WHEN 'Q' THEN 1 ELSE 2 END;
    v := 0;
    digits := 0;
    WHILE p <= n AND digits < width AND pg_catalog.substr(t, p, 1) ~ '[0-9]' LOOP
      v := v * 10 + pg_catalog.ascii(pg_catalog.substr(t, p, 1)) - 48;
      p := p + 1;
      digits := digits + 1;
    END LOOP;
    CASE kind
      WHEN 'DD' THEN dy := v;
      WHEN 'MM' THEN mo := v;
      WHEN 'Y4' THEN yr := CASE WHEN digits <= 2 THEN 2000 + v ELSE v END;
      WHEN 'Y3' THEN yr := pg_catalog.div(yr, 1000) * 1000 + v;
      WHEN 'Y2' THEN yr := CASE WHEN v < 50 THEN 2000 + v ELSE 1900 + v END;
      WHEN 'Y1' THEN yr := pg_catalog.div(yr, 10) * 10 + v;
      WHEN 'HH24' THEN hh := v;
      WHEN 'HH12' THEN
        IF v < 1 OR v > 12 THEN PERFORM vx.ora_error('ORA-01849: hour must be between 1 and 12'); END IF;
        hh := v;
      WHEN 'MI' THEN mi := v;
      WHEN 'SS' THEN ss := v;
      WHEN 'SSSSS' THEN
        hh := pg_catalog.div(v, 3600);
        mi := pg_catalog.div(v, 60) % 60;
        ss := v % 60;
      ELSE NULL;  -- read and ignored: no part of the date
    END CASE;
  END LOOP;
  IF meridian THEN hh := hh % 12 + CASE WHEN pm THEN 12 ELSE 0 END; END IF;
  WHILE p <= n AND pg_catalog.substr(t, p, 1) ~ '\s' LOOP p := p + 1; END LOOP;
  IF p <= n THEN PERFORM vx.ora_error('ORA-01830: date format picture ends before converting entire input string'); END IF;
  IF yr < 1 OR yr > 9999 THEN PERFORM vx.ora_error('ORA-01841: (full) year must be between -4713 and +9999, and not be 0'); END IF;
  IF mo < 1 OR mo > 12 THEN PERFORM vx.ora_error('ORA-01843: not a valid month'); END IF;
  IF dy < 1 OR dy > 31 THEN PERFORM vx.ora_error('ORA-01847: day of month must be between 1 and last day of month'); END IF;
  IF dy > pg_catalog.date_part('day', pg_catalog.make_date(yr, mo, 1) OPERATOR(pg_catalog.+) interval '1 month - 1 day') THEN
    PERFORM vx.ora_error('ORA-01839: date not valid for month specified');
  END IF;
  IF hh > 23 THEN PERFORM vx.ora_error('ORA-01850: hour must be between 0 and 23'); END IF;
  IF mi > 59 THEN PERFORM vx.ora_error('ORA-01851: minutes must be between 0 and 59'); END IF;
  IF ss > 59 THEN PERFORM vx.ora_error('ORA-01852: seconds must be between 0 and 59'); END IF;
  RETURN pg_catalog.make_timestamp(yr, mo, dy, hh, mi, ss);
END
$$;
-- Without a format: the session's date format.
CREATE FUNCTION vx.to_date(t text) RETURNS timestamp LANGUAGE sql STABLE STRICT AS $$
  SELECT vx.to_date(t, COALESCE(vx.vx_getvar('NLS_DATE_FORMAT'), 'DD-MON-RR'))
$$;

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA vx TO PUBLIC;
)SQL";
    // Built once as a function-local static and returned by reference. In vx.to_date, '05/03/24'
    // with 'DD/MM/RR' reads DD = 5, skips "/" in both texts, reads MM = 3, and RR gives 24 < 50,
    // so 2024, midnight; fields the format lacks keep the current year and month, day 1 and
    // midnight.
    return script;
}

}  // namespace vx::db::postgres
