/*
 * Supplies, as one SQL script, the server functions that the translated regexp calls name.
 * vx.regexp_argument truncates a numeric argument, refuses values outside a range with ORA-01428
 * and caps it at the largest integer; each vx.regexp_* wrapper returns NULL for a null or empty
 * source or null argument, validates its numbers through it, answers a start beyond the text
 * without searching, and then calls pg_catalog's own function with the flags the translation
 * built. vx.sql_text and vx.regexp_replacement shape REGEXP_REPLACE's and LISTAGG's text.
 * vx.number_text, used in the ORA-01428 message, is created by the dialect script, which therefore
 * runs first.
 */
#include "platform/db/postgres/PgRegexObjects.h"

namespace vx::db::postgres {

// Worked values: a position of 2.7 is read as 2; 0.5 truncates to 0, below 1, and fails with
// "argument '.5' is out of range". REGEXP_REPLACE alone allows occurrence 0 (every match).
// vx.regexp_replacement scans two characters at a time, so an escaped backslash is copied as a
// pair and never joins a following '&': "\&x" becomes "\\&x", while "\\&" stays as it is.
const std::string& regexObjectsScript() {
    // The dialect hands these functions patterns already in the server's
    // syntax and flags (PgRegexCalls); they give Oracle's answers around the
    // server's own regexp_* functions: '' is null, positions and occurrences
    // below 1 are ORA-01428, a position beyond the text finds nothing, and an
    // empty result is null. Operators are pg_catalog's, named explicitly:
    // "vx" overrides some of them.
    static const std::string script = R"SQL(
-- A VARCHAR2 of SQL (REGEXP_REPLACE's and LISTAGG's results): at most 4000 bytes, '' is null.
CREATE FUNCTION vx.sql_text(t text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF pg_catalog.octet_length(t) > 4000 THEN
    RAISE EXCEPTION USING MESSAGE = 'ORA-01489: result of string concatenation is too long', ERRCODE = 'P0001';
  END IF;
  RETURN NULLIF(t, '');
END
$$;

CREATE FUNCTION vx.regexp_argument(n numeric, lowest integer, highest integer) RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
BEGIN
  IF pg_catalog.trunc(n) < lowest OR pg_catalog.trunc(n) > highest THEN
    RAISE EXCEPTION USING MESSAGE = pg_catalog.concat('ORA-01428: argument ''', vx.number_text(n), ''' is out of range'),
      ERRCODE = 'P0001';
  END IF;
  RETURN CAST(LEAST(pg_catalog.trunc(n), 2147483647) AS integer);
END
$$;

CREATE FUNCTION vx.regexp_like(src text, pattern text, flags text) RETURNS boolean LANGUAGE sql IMMUTABLE AS $$
  SELECT CASE WHEN src IS NULL OR src = '' OR pattern IS NULL THEN NULL
              ELSE pg_catalog.regexp_like(src, pattern, flags) END
$$;

CREATE FUNCTION vx.regexp_count(src text, pattern text, pos numeric, flags text) RETURNS integer
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  p integer;
BEGIN
  IF src IS NULL OR src = '' OR pattern IS NULL OR pos IS NULL THEN RETURN NULL; END IF;
  p := vx.regexp_argument(pos, 1, 2147483647);
  IF p > pg_catalog.length(src) THEN RETURN 0; END IF;
  RETURN pg_catalog.regexp_count(src, pattern, p, flags);
END
$$;

CREATE FUNCTION vx.regexp_substr(src text, pattern text, pos numeric, occurrence numeric, flags text, subexpr numeric)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  p integer;
  n integer;
  s integer;
BEGIN
  IF src IS NULL OR src = '' OR pattern IS NULL OR pos IS NULL OR occurrence IS NULL OR subexpr IS NULL THEN
    RETURN NULL;
  END IF;
  p := vx.regexp_argument(pos, 1, 2147483647);
  n := vx.regexp_argument(occurrence, 1, 2147483647);
  s := vx.regexp_argument(subexpr, 0, 9);
  IF p > pg_catalog.length(src) THEN RETURN NULL; END IF;
  RETURN NULLIF(pg_catalog.regexp_substr(src, pattern, p, n, flags, s), '');
END
$$;

CREATE FUNCTION vx.regexp_instr(src text, pattern text, pos numeric, occurrence numeric, return_option numeric,
                                flags text, subexpr numeric)
RETURNS integer LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  p integer;
  n integer;
  r integer;
  s integer;
BEGIN
  IF src IS NULL OR src = '' OR pattern IS NULL OR pos IS NULL OR occurrence IS NULL OR return_option IS NULL
     OR subexpr IS NULL THEN
    RETURN NULL;
  END IF;
  p := vx.regexp_argument(pos, 1, 2147483647);
  n := vx.regexp_argument(occurrence, 1, 2147483647);
  r := vx.regexp_argument(return_option, 0, 1);
  s := vx.regexp_argument(subexpr, 0, 9);
  IF p > pg_catalog.length(src) THEN RETURN 0; END IF;
  RETURN pg_catalog.regexp_instr(src, pattern, p, n, r, flags, s);
END
$$;

-- Oracle's replacement text: \1 .. \9 and \\ as on the server, but "\&" is
-- those two characters (the server would put the whole match there).
CREATE FUNCTION vx.regexp_replacement(r text) RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  out text := '';
  i integer := 1;
  c text;
BEGIN
  IF r IS NULL THEN RETURN ''; END IF;
  IF pg_catalog.strpos(r, '\&') = 0 THEN RETURN r; END IF;
  WHILE i <= pg_catalog.length(r) LOOP
    c := pg_catalog.substr(r, i, 2);
    IF c = '\&' THEN
      out := pg_catalog.concat(out, '\\&');
      i := i OPERATOR(pg_catalog.+) 2;
    ELSIF pg_catalog.substr(c, 1, 1) = '\' THEN
      out := pg_catalog.concat(out, c);
      i := i OPERATOR(pg_catalog.+) 2;
    ELSE
      out := pg_catalog.concat(out, pg_catalog.substr(c, 1, 1));
      i := i OPERATOR(pg_catalog.+) 1;
    END IF;
  END LOOP;
  RETURN out;
END
$$;

CREATE FUNCTION vx.regexp_replace(src text, pattern text, replacement text, pos numeric, occurrence numeric,
                                  flags text)
RETURNS text LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  p integer;
  n integer;
BEGIN
  IF src IS NULL OR src = '' OR pos IS NULL OR occurrence IS NULL THEN RETURN NULL; END IF;
  p := vx.regexp_argument(pos, 1, 2147483647);
  n := vx.regexp_argument(occurrence, 0, 2147483647);
  -- Without a pattern nothing matches.
  IF pattern IS NULL OR p > pg_catalog.length(src) THEN RETURN src; END IF;
  RETURN vx.sql_text(pg_catalog.regexp_replace(src, pattern, vx.regexp_replacement(replacement), p, n, flags));
END
$$;

GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA vx TO PUBLIC;
)SQL";
    // A function-local static, built on the first call and shared by every later one; callers get
    // a reference to it.
    return script;
}

}  // namespace vx::db::postgres
