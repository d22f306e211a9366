-- SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
-- SPDX-License-Identifier: GPL-3.0-or-later

-- Class names recur every school year and pupils change classes: an entry now remembers the class
-- its pupil was in when it arrived, and a teacher reads an entry only while its pupil is in one of
-- the teacher's classes and the entry was made in one of them. A pupil may be in no class (left
-- the school, or not on next year's list). Every existing entry is kept and gets its pupil's
-- present class, so every teacher sees what they saw before. Runs in the migration's transaction,
-- after 003.

ALTER TABLE quimbel.pupils ALTER COLUMN class_name DROP NOT NULL;

ALTER TABLE quimbel.entries
    ADD COLUMN made_in_class text REFERENCES quimbel.classes (name) ON UPDATE CASCADE;
-- As the administrator of the migration, past the entries' row security. An updated row would
-- have to pass the checks that 003 made for new rows only, which older entries need not: they are
-- taken off for the update and put back as they were.
ALTER TABLE quimbel.entries DROP CONSTRAINT entries_counts_16_bit, DROP CONSTRAINT entries_saved_at_plausible;
UPDATE quimbel.entries AS e SET made_in_class = p.class_name FROM quimbel.pupils AS p WHERE p.login = e.pupil;
ALTER TABLE quimbel.entries
    ADD CONSTRAINT entries_counts_16_bit CHECK (
        right_1 BETWEEN -32768 AND 32767 AND right_2 BETWEEN -32768 AND 32767
        AND right_3 BETWEEN -32768 AND 32767 AND right_4 BETWEEN -32768 AND 32767
        AND wrong_1 BETWEEN -32768 AND 32767 AND wrong_2 BETWEEN -32768 AND 32767
        AND wrong_3 BETWEEN -32768 AND 32767 AND wrong_4 BETWEEN -32768 AND 32767
        AND total BETWEEN -32768 AND 32767) NOT VALID,
    ADD CONSTRAINT entries_saved_at_plausible
        CHECK (saved_at >= '2000-01-01 00:00:00+00'::timestamptz AND saved_at <= received_at + interval '1 day')
        NOT VALID;
CREATE INDEX entries_made_in_class ON quimbel.entries (made_in_class);
-- A pupil's entries of the teacher's classes counted from the index alone, and the recent ones
-- found by range, as the class table asks for them.
CREATE INDEX entries_pupil_class_saved_at ON quimbel.entries (pupil, made_in_class, saved_at);

SET LOCAL ROLE quimbel_owner;

-- The class is the server's: a pupil's own upload always gets the class the pupil is in now (the
-- trainer names no class and may not); an administrator restoring entries may name it.
CREATE FUNCTION quimbel.note_entry_class() RETURNS trigger
    LANGUAGE plpgsql SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
    BEGIN
        IF NEW.made_in_class IS NULL OR NEW.pupil = SESSION_USER THEN
            NEW.made_in_class := (SELECT p.class_name FROM quimbel.pupils AS p WHERE p.login = NEW.pupil);
        END IF;
        RETURN NEW;
    END
    $body$;
REVOKE EXECUTE ON FUNCTION quimbel.note_entry_class() FROM PUBLIC;
CREATE TRIGGER entries_made_in_class BEFORE INSERT ON quimbel.entries
    FOR EACH ROW EXECUTE FUNCTION quimbel.note_entry_class();

CREATE OR REPLACE FUNCTION quimbel.class_entries(wanted_class text)
    RETURNS TABLE (class_name text, pupil text, display_name text, id uuid, saved_at timestamptz,
                   right_1 integer, right_2 integer, right_3 integer, right_4 integer,
                   wrong_1 integer, wrong_2 integer, wrong_3 integer, wrong_4 integer,
                   total integer, percentage double precision, grade text, received_at timestamptz)
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
        SELECT p.class_name, e.pupil, p.display_name, e.id, e.saved_at,
               e.right_1, e.right_2, e.right_3, e.right_4, e.wrong_1, e.wrong_2, e.wrong_3, e.wrong_4,
               e.total, e.percentage, e.grade, e.received_at
        FROM quimbel.teacher_classes AS t
        JOIN quimbel.pupils AS p ON p.class_name = t.class_name
        JOIN quimbel.entries AS e ON e.pupil = p.login
        WHERE t.teacher = SESSION_USER AND t.class_name = wanted_class
          AND e.made_in_class IN (SELECT m.class_name FROM quimbel.teacher_classes AS m WHERE m.teacher = SESSION_USER)
    $body$;

CREATE OR REPLACE FUNCTION quimbel.pupil_entries(wanted_pupil text)
    RETURNS TABLE (class_name text, pupil text, display_name text, id uuid, saved_at timestamptz,
                   right_1 integer, right_2 integer, right_3 integer, right_4 integer,
                   wrong_1 integer, wrong_2 integer, wrong_3 integer, wrong_4 integer,
                   total integer, percentage double precision, grade text, received_at timestamptz)
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
        SELECT p.class_name, e.pupil, p.display_name, e.id, e.saved_at,
               e.right_1, e.right_2, e.right_3, e.right_4, e.wrong_1, e.wrong_2, e.wrong_3, e.wrong_4,
               e.total, e.percentage, e.grade, e.received_at
        FROM quimbel.teacher_classes AS t
        JOIN quimbel.pupils AS p ON p.class_name = t.class_name
        JOIN quimbel.entries AS e ON e.pupil = p.login
        WHERE t.teacher = SESSION_USER AND p.login = wanted_pupil
          AND e.made_in_class IN (SELECT m.class_name FROM quimbel.teacher_classes AS m WHERE m.teacher = SESSION_USER)
        ORDER BY e.saved_at, e.id
    $body$;

-- As in 003, each lateral part keeps to the entries made in one of the teacher's classes.
CREATE OR REPLACE FUNCTION quimbel.class_figures(wanted_class text, since_ms bigint, until_ms bigint)
    RETURNS TABLE (login text, display_name text, entry_count bigint, last_saved_ms bigint,
                   recent_count bigint, recent_sum double precision,
                   right_1 bigint, right_2 bigint, right_3 bigint, right_4 bigint,
                   wrong_1 bigint, wrong_2 bigint, wrong_3 bigint, wrong_4 bigint,
                   percentages double precision[])
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
        WITH bounds AS (
            SELECT timestamptz 'epoch' + since_ms * interval '1 millisecond' - interval '500 microseconds' AS since,
                   timestamptz 'epoch' + until_ms * interval '1 millisecond' + interval '500 microseconds' AS until,
                   ARRAY(SELECT m.class_name FROM quimbel.teacher_classes AS m WHERE m.teacher = SESSION_USER) AS taught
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
        JOIN quimbel.pupils AS p ON p.class_name = c.class_name
        CROSS JOIN LATERAL (
            SELECT count(*) AS entry_count, max(e.saved_at) AS last_saved
            FROM quimbel.entries AS e
            WHERE e.pupil = p.login AND e.made_in_class = ANY (b.taught)
        ) AS a
        CROSS JOIN LATERAL (
            SELECT count(*) AS recent_count, coalesce(sum(e.percentage ORDER BY e.saved_at, e.id), 0) AS recent_sum,
                   coalesce(sum(e.right_1), 0) AS right_1, coalesce(sum(e.right_2), 0) AS right_2,
                   coalesce(sum(e.right_3), 0) AS right_3, coalesce(sum(e.right_4), 0) AS right_4,
                   coalesce(sum(e.wrong_1), 0) AS wrong_1, coalesce(sum(e.wrong_2), 0) AS wrong_2,
                   coalesce(sum(e.wrong_3), 0) AS wrong_3, coalesce(sum(e.wrong_4), 0) AS wrong_4
            FROM quimbel.entries AS e
            WHERE e.pupil = p.login AND e.made_in_class = ANY (b.taught)
              AND e.saved_at >= b.since AND e.saved_at < b.until
              AND (e.total::bigint + e.wrong_1 + e.wrong_2 + e.wrong_3 + e.wrong_4) % 4294967296 <> 0
        ) AS r
        CROSS JOIN LATERAL (
            SELECT array_agg(l.percentage ORDER BY l.saved_at, l.id) AS percentages
            FROM (
                SELECT e.percentage, e.saved_at, e.id
                FROM quimbel.entries AS e
                WHERE e.pupil = p.login AND e.made_in_class = ANY (b.taught)
                  AND (e.total::bigint + e.wrong_1 + e.wrong_2 + e.wrong_3 + e.wrong_4) % 4294967296 <> 0
                ORDER BY e.saved_at DESC, e.id DESC
                LIMIT 8
            ) AS l
        ) AS t
        ORDER BY p.display_name, p.login
    $body$;

RESET ROLE;
