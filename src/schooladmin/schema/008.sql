-- SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
-- SPDX-License-Identifier: GPL-3.0-or-later

-- A class is a class of one school year: class names recur every year, so an entry now also
-- remembers the school year it was made in, a teacher's class is one of the current school year,
-- and a teacher reads only what was made in their class in the current school year. A school year
-- is held as the calendar year it begins in (2026 for 2026/27); it begins on 1 August, or earlier
-- when the yearly import starts it. Every existing entry is kept and gets the school year of its
-- moment in Europe/Berlin; every teacher keeps the classes they have. Runs in the migration's
-- transaction, after 007.

SET LOCAL ROLE quimbel_owner;

-- The school years the yearly import started before their 1 August. Only the administrator's
-- import writes it; no login has a right on it.
CREATE TABLE quimbel.school_years (
    school_year integer PRIMARY KEY CHECK (school_year BETWEEN 2000 AND 9998),
    started_at timestamptz NOT NULL DEFAULT pg_catalog.now()
);
REVOKE ALL ON quimbel.school_years FROM PUBLIC;
ALTER TABLE quimbel.school_years ENABLE ROW LEVEL SECURITY;
ALTER TABLE quimbel.school_years FORCE ROW LEVEL SECURITY;
CREATE POLICY owner_reads ON quimbel.school_years FOR SELECT TO quimbel_owner USING (true);

-- The school year of today in Europe/Berlin, or a later one the import has started. A plain
-- body, bound when it is made; only the owner's functions and the administrator call it.
CREATE FUNCTION quimbel.current_school_year() RETURNS integer
    LANGUAGE sql STABLE
BEGIN ATOMIC
    SELECT GREATEST(
        (SELECT CASE WHEN pg_catalog.date_part('month', d.today) >= 8 THEN pg_catalog.date_part('year', d.today)
                     ELSE pg_catalog.date_part('year', d.today) - 1 END::integer
         FROM (SELECT pg_catalog.timezone('Europe/Berlin', pg_catalog.now()) AS today) AS d),
        (SELECT pg_catalog.max(s.school_year) FROM quimbel.school_years AS s));
END;
REVOKE EXECUTE ON FUNCTION quimbel.current_school_year() FROM PUBLIC;

RESET ROLE;

-- As the administrator of the migration, past the entries' row security. An updated row would
-- have to pass the checks that 003 and 006 made for new rows only, which older entries need not:
-- they are taken off for the update and put back as they were. The counts are made afresh below,
-- so the update does not recount them entry by entry.
ALTER TABLE quimbel.entries ADD COLUMN school_year integer;
ALTER TABLE quimbel.entries
    DROP CONSTRAINT entries_counts_16_bit, DROP CONSTRAINT entries_saved_at_plausible,
    DROP CONSTRAINT entries_percentage_scored, DROP CONSTRAINT entries_grade_scored;
ALTER TABLE quimbel.entries DISABLE TRIGGER entries_recounted_after_update;
-- A moment no calendar has (schema 2 took 'infinity') counts in the school year it arrived in.
UPDATE quimbel.entries AS e SET school_year = y.school_year
FROM (SELECT x.pupil, x.id,
             CASE WHEN pg_catalog.date_part('month', x.local) >= 8 THEN pg_catalog.date_part('year', x.local)
                  ELSE pg_catalog.date_part('year', x.local) - 1 END::integer AS school_year
      FROM (SELECT i.pupil, i.id,
                   pg_catalog.timezone('Europe/Berlin', CASE WHEN pg_catalog.isfinite(i.saved_at) THEN i.saved_at
                                                              ELSE i.received_at END) AS local
            FROM quimbel.entries AS i) AS x) AS y
WHERE y.pupil = e.pupil AND y.id = e.id;
ALTER TABLE quimbel.entries ENABLE TRIGGER entries_recounted_after_update;
ALTER TABLE quimbel.entries ALTER COLUMN school_year SET NOT NULL;
ALTER TABLE quimbel.entries
    ADD CONSTRAINT entries_counts_16_bit CHECK (
        right_1 BETWEEN -32768 AND 32767 AND right_2 BETWEEN -32768 AND 32767
        AND right_3 BETWEEN -32768 AND 32767 AND right_4 BETWEEN -32768 AND 32767
        AND wrong_1 BETWEEN -32768 AND 32767 AND wrong_2 BETWEEN -32768 AND 32767
        AND wrong_3 BETWEEN -32768 AND 32767 AND wrong_4 BETWEEN -32768 AND 32767
        AND total BETWEEN -32768 AND 32767) NOT VALID,
    ADD CONSTRAINT entries_saved_at_plausible
        CHECK (saved_at >= '2000-01-01 00:00:00+00'::timestamptz AND saved_at <= received_at + interval '1 day')
        NOT VALID,
    ADD CONSTRAINT entries_percentage_scored CHECK (percentage = CASE
        WHEN (total::bigint + wrong_1 + wrong_2 + wrong_3 + wrong_4) % 4294967296 = 0 THEN 0
        ELSE ((((total::bigint * 100 + 2147483648) % 4294967296 + 4294967296) % 4294967296) - 2147483648)::double precision
            / ((((total::bigint + wrong_1 + wrong_2 + wrong_3 + wrong_4 + 2147483648) % 4294967296 + 4294967296)
                % 4294967296) - 2147483648)::double precision
        END) NOT VALID,
    ADD CONSTRAINT entries_grade_scored CHECK (grade = CASE
        WHEN percentage >= 95 THEN 'sehr gut' WHEN percentage >= 90 THEN 'sehr gut-'
        WHEN percentage >= 85 THEN 'gut+' WHEN percentage >= 80 THEN 'gut' WHEN percentage >= 75 THEN 'gut-'
        WHEN percentage >= 70 THEN 'befriedigend+' WHEN percentage >= 65 THEN 'befriedigend'
        WHEN percentage >= 60 THEN 'befriedigend-' WHEN percentage >= 55 THEN 'ausreichend+'
        WHEN percentage >= 50 THEN 'ausreichend' WHEN percentage >= 45 THEN 'ausreichend-'
        WHEN percentage >= 36 THEN 'mangelhaft+' WHEN percentage >= 28 THEN 'mangelhaft'
        WHEN percentage >= 20 THEN 'mangelhaft-' ELSE 'ungenügend' END) NOT VALID;

-- The index of 006 with the school year after the class: a class's entries of this school year,
-- pupil by pupil in time order; last year's class of the same name lies elsewhere in it.
DROP INDEX quimbel.entries_class_pupil_saved_at;
CREATE INDEX entries_class_pupil_saved_at ON quimbel.entries (made_in_class, school_year, pupil, saved_at, id)
    INCLUDE (right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, wrong_4, total);

-- Every teacher keeps the classes they have, now as classes of the current school year; the
-- import gives each class it assigns the school year it imports into.
ALTER TABLE quimbel.teacher_classes ADD COLUMN school_year integer NOT NULL DEFAULT quimbel.current_school_year();

-- The counts, now by school year as well, made afresh from the entries.
DELETE FROM quimbel.entry_counts;
ALTER TABLE quimbel.entry_counts ADD COLUMN school_year integer NOT NULL;
ALTER TABLE quimbel.entry_counts DROP CONSTRAINT entry_counts_pkey;
ALTER TABLE quimbel.entry_counts ADD PRIMARY KEY (pupil, made_in_class, school_year);
INSERT INTO quimbel.entry_counts (pupil, made_in_class, school_year, entry_count, last_saved)
    SELECT e.pupil, e.made_in_class, e.school_year, count(*), max(e.saved_at)
    FROM quimbel.entries AS e
    WHERE e.made_in_class IS NOT NULL
    GROUP BY e.pupil, e.made_in_class, e.school_year;

SET LOCAL ROLE quimbel_owner;

-- The school year is the server's, like the class: a pupil's own upload always gets the current
-- one (the trainer names none and may not); an administrator restoring entries may name it.
CREATE FUNCTION quimbel.note_entry_school_year() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
    BEGIN
        IF NEW.school_year IS NULL OR NEW.pupil = SESSION_USER THEN
            NEW.school_year := quimbel.current_school_year();
        END IF;
        RETURN NEW;
    END
    $body$;
REVOKE EXECUTE ON FUNCTION quimbel.note_entry_school_year() FROM PUBLIC;
CREATE TRIGGER entries_school_year_noted BEFORE INSERT ON quimbel.entries
    FOR EACH ROW EXECUTE FUNCTION quimbel.note_entry_school_year();

-- The counting of 005, by pupil, class and school year.
CREATE OR REPLACE FUNCTION quimbel.count_new_entries() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
    BEGIN
        INSERT INTO quimbel.entry_counts AS c (pupil, made_in_class, school_year, entry_count, last_saved)
            SELECT n.pupil, n.made_in_class, n.school_year, count(*), max(n.saved_at)
            FROM new_entries AS n
            WHERE n.made_in_class IS NOT NULL
            GROUP BY n.pupil, n.made_in_class, n.school_year
            ORDER BY n.pupil, n.made_in_class, n.school_year
            ON CONFLICT (pupil, made_in_class, school_year) DO UPDATE
            SET entry_count = c.entry_count + EXCLUDED.entry_count,
                last_saved = greatest(c.last_saved, EXCLUDED.last_saved);
        RETURN NULL;
    END
    $body$;

DROP FUNCTION quimbel.recount_entries_of(text, text);
-- Called only by the trigger below, with the owner's rights the trigger already has.
CREATE FUNCTION quimbel.recount_entries_of(counted_pupil text, counted_class text, counted_year integer) RETURNS void
    LANGUAGE plpgsql
    SET search_path = pg_catalog, pg_temp
    AS $body$
    DECLARE
        counted bigint;
        newest timestamptz;
    BEGIN
        -- As in 005: the count's row first, the entries counted after in a statement of its own.
        INSERT INTO quimbel.entry_counts (pupil, made_in_class, school_year, entry_count)
            VALUES (counted_pupil, counted_class, counted_year, 0) ON CONFLICT DO NOTHING;
        PERFORM FROM quimbel.entry_counts AS c
            WHERE c.pupil = counted_pupil AND c.made_in_class = counted_class AND c.school_year = counted_year
            FOR UPDATE;
        SELECT count(*), max(e.saved_at) INTO counted, newest FROM quimbel.entries AS e
            WHERE e.pupil = counted_pupil AND e.made_in_class = counted_class AND e.school_year = counted_year;
        IF counted = 0 THEN
            DELETE FROM quimbel.entry_counts AS c
                WHERE c.pupil = counted_pupil AND c.made_in_class = counted_class AND c.school_year = counted_year;
        ELSE
            UPDATE quimbel.entry_counts AS c SET entry_count = counted, last_saved = newest
                WHERE c.pupil = counted_pupil AND c.made_in_class = counted_class AND c.school_year = counted_year;
        END IF;
    END
    $body$;
REVOKE EXECUTE ON FUNCTION quimbel.recount_entries_of(text, text, integer) FROM PUBLIC;

CREATE OR REPLACE FUNCTION quimbel.recount_changed_entries() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
    BEGIN
        -- A statement that deletes has no rows after it.
        IF TG_OP = 'UPDATE' THEN
            PERFORM quimbel.recount_entries_of(k.pupil, k.made_in_class, k.school_year)
            FROM (SELECT o.pupil, o.made_in_class, o.school_year FROM changed_before AS o
                  UNION SELECT n.pupil, n.made_in_class, n.school_year FROM changed_after AS n ORDER BY 1, 2, 3) AS k
            WHERE k.made_in_class IS NOT NULL;
        ELSE
            PERFORM quimbel.recount_entries_of(k.pupil, k.made_in_class, k.school_year)
            FROM (SELECT DISTINCT o.pupil, o.made_in_class, o.school_year FROM changed_before AS o ORDER BY 1, 2, 3) AS k
            WHERE k.made_in_class IS NOT NULL;
        END IF;
        RETURN NULL;
    END
    $body$;

-- The teacher's reading keeps to the current school year: the teacher's classes of this year,
-- and of their pupils' entries only those made in one of them this year.
CREATE OR REPLACE FUNCTION quimbel.my_classes() RETURNS TABLE (class_name text)
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
        SELECT t.class_name FROM quimbel.teacher_classes AS t
        WHERE t.teacher = SESSION_USER AND t.school_year = quimbel.current_school_year()
        ORDER BY t.class_name
    $body$;

CREATE OR REPLACE FUNCTION quimbel.class_pupils(wanted_class text) RETURNS TABLE (login text, display_name text)
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
        SELECT p.login, p.display_name
        FROM quimbel.teacher_classes AS t
        JOIN quimbel.pupils AS p ON p.class_name = t.class_name
        WHERE t.teacher = SESSION_USER AND t.class_name = wanted_class AND t.school_year = quimbel.current_school_year()
        ORDER BY p.display_name, p.login
    $body$;

-- The rule of 007 with the school year; still a plain body the planner takes into its callers.
CREATE OR REPLACE FUNCTION quimbel.taught_entries(reader text)
    RETURNS TABLE (class_name text, pupil text, display_name text, id uuid, saved_at timestamptz,
                   right_1 integer, right_2 integer, right_3 integer, right_4 integer,
                   wrong_1 integer, wrong_2 integer, wrong_3 integer, wrong_4 integer,
                   total integer, percentage double precision, grade text, received_at timestamptz)
    LANGUAGE sql STABLE
BEGIN ATOMIC
    SELECT p.class_name, e.pupil, p.display_name, e.id, e.saved_at,
           e.right_1, e.right_2, e.right_3, e.right_4, e.wrong_1, e.wrong_2, e.wrong_3, e.wrong_4,
           e.total, e.percentage, e.grade, e.received_at
    FROM quimbel.teacher_classes AS t
    JOIN quimbel.pupils AS p ON p.class_name = t.class_name
    JOIN quimbel.entries AS e ON e.pupil = p.login
    WHERE t.teacher = reader AND t.school_year = quimbel.current_school_year()
      AND e.school_year = quimbel.current_school_year()
      AND e.made_in_class IN (SELECT m.class_name FROM quimbel.teacher_classes AS m
                              WHERE m.teacher = reader AND m.school_year = quimbel.current_school_year());
END;

-- As in 006, within the current school year: the teacher's classes of this year, their pupils'
-- counts and entries of this year, each found through the index and the counts' key.
CREATE OR REPLACE FUNCTION quimbel.class_figures(wanted_class text, since_ms bigint, until_ms bigint)
    RETURNS TABLE (login text, display_name text, entry_count bigint, last_saved_ms bigint,
                   recent_count bigint, recent_sum double precision,
                   right_1 bigint, right_2 bigint, right_3 bigint, right_4 bigint,
                   wrong_1 bigint, wrong_2 bigint, wrong_3 bigint, wrong_4 bigint,
                   percentages double precision[])
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
        WITH reader AS MATERIALIZED (
            -- The school year and the teacher's classes of it, once for the statement rather than
            -- once for each pupil's lookups below.
            SELECT y.school_year,
                   ARRAY(SELECT m.class_name FROM quimbel.teacher_classes AS m
                         WHERE m.teacher = SESSION_USER AND m.school_year = y.school_year) AS taught
            FROM (SELECT quimbel.current_school_year() AS school_year) AS y
        ), bounds AS (
            SELECT timestamptz 'epoch' + since_ms * interval '1 millisecond' - interval '500 microseconds' AS since,
                   timestamptz 'epoch' + until_ms * interval '1 millisecond' + interval '500 microseconds' AS until,
                   r.school_year, r.taught
            FROM reader AS r
        )
        SELECT p.login, p.display_name, a.entry_count,
               CASE WHEN a.last_saved IS NOT NULL THEN
                   (extract(epoch FROM greatest(least(a.last_saved, timestamptz '9999-12-31 23:59:59+00'),
                                                timestamptz '0001-01-01 00:00:00+00')) * 1000)::bigint
               END,
               r.recent_count, r.recent_sum, r.right_1, r.right_2, r.right_3, r.right_4,
               r.wrong_1, r.wrong_2, r.wrong_3, r.wrong_4, t.percentages
        FROM bounds AS b
        JOIN quimbel.teacher_classes AS c ON c.teacher = SESSION_USER AND c.class_name = wanted_class
                                         AND c.school_year = b.school_year
        JOIN quimbel.pupils AS p ON p.class_name = c.class_name
        CROSS JOIN LATERAL (
            SELECT coalesce(sum(n.entry_count), 0)::bigint AS entry_count, max(n.last_saved) AS last_saved
            FROM quimbel.entry_counts AS n
            WHERE n.pupil = p.login AND n.made_in_class = ANY (b.taught) AND n.school_year = b.school_year
        ) AS a
        CROSS JOIN LATERAL (
            SELECT count(*) AS recent_count,
                   coalesce(sum(quimbel.scored_percentage(e.total, e.wrong_1, e.wrong_2, e.wrong_3, e.wrong_4)
                                ORDER BY e.saved_at, e.id), 0) AS recent_sum,
                   coalesce(sum(greatest(e.right_1, 0)), 0) AS right_1, coalesce(sum(greatest(e.right_2, 0)), 0) AS right_2,
                   coalesce(sum(greatest(e.right_3, 0)), 0) AS right_3, coalesce(sum(greatest(e.right_4, 0)), 0) AS right_4,
                   coalesce(sum(greatest(e.wrong_1, 0)), 0) AS wrong_1, coalesce(sum(greatest(e.wrong_2, 0)), 0) AS wrong_2,
                   coalesce(sum(greatest(e.wrong_3, 0)), 0) AS wrong_3, coalesce(sum(greatest(e.wrong_4, 0)), 0) AS wrong_4
            FROM quimbel.entries AS e
            WHERE e.made_in_class = ANY (b.taught) AND e.school_year = b.school_year AND e.pupil = p.login
              AND e.saved_at >= b.since AND e.saved_at < b.until
              AND (e.total::bigint + e.wrong_1 + e.wrong_2 + e.wrong_3 + e.wrong_4) % 4294967296 <> 0
        ) AS r
        CROSS JOIN LATERAL (
            SELECT array_agg(l.percentage ORDER BY l.saved_at, l.id) AS percentages
            FROM (
                SELECT k.percentage, k.saved_at, k.id
                FROM unnest(b.taught) AS m (class_name)
                CROSS JOIN LATERAL (
                    SELECT quimbel.scored_percentage(e.total, e.wrong_1, e.wrong_2, e.wrong_3, e.wrong_4) AS percentage,
                           e.saved_at, e.id
                    FROM quimbel.entries AS e
                    WHERE e.made_in_class = m.class_name AND e.school_year = b.school_year AND e.pupil = p.login
                      AND (e.total::bigint + e.wrong_1 + e.wrong_2 + e.wrong_3 + e.wrong_4) % 4294967296 <> 0
                    ORDER BY e.saved_at DESC, e.id DESC
                    LIMIT 8
                ) AS k
                ORDER BY k.saved_at DESC, k.id DESC
                LIMIT 8
            ) AS l
        ) AS t
        ORDER BY p.display_name, p.login
    $body$;

RESET ROLE;
