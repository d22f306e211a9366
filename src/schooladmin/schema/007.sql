-- SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
-- SPDX-License-Identifier: GPL-3.0-or-later

-- Which entries a teacher may read is written down once, and the teachers' two readers of entries
-- take their rows from it: a class's entries, and one pupil's in time order. Who reads what, and
-- how the server finds it, stays exactly as before. Runs in the migration's transaction, after 006.

SET LOCAL ROLE quimbel_owner;

-- The entries a teacher may read: while the pupil is in one of the teacher's classes, and only
-- those made in one of them. A plain body, bound when it is made, with neither SECURITY DEFINER nor
-- SET: the planner takes it into the calling statement, which then finds a class's or a pupil's
-- entries through the indexes instead of reading all of the teacher's and filtering. It runs with
-- the caller's rights, and only the owner may call it: its functions below, each naming the
-- session's login as the reader.
CREATE FUNCTION quimbel.taught_entries(reader text)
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
    WHERE t.teacher = reader
      AND e.made_in_class IN (SELECT m.class_name FROM quimbel.teacher_classes AS m WHERE m.teacher = reader);
END;
REVOKE EXECUTE ON FUNCTION quimbel.taught_entries(text) FROM PUBLIC;

CREATE OR REPLACE FUNCTION quimbel.class_entries(wanted_class text)
    RETURNS TABLE (class_name text, pupil text, display_name text, id uuid, saved_at timestamptz,
                   right_1 integer, right_2 integer, right_3 integer, right_4 integer,
                   wrong_1 integer, wrong_2 integer, wrong_3 integer, wrong_4 integer,
                   total integer, percentage double precision, grade text, received_at timestamptz)
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
        SELECT v.* FROM quimbel.taught_entries(SESSION_USER) AS v WHERE v.class_name = wanted_class
    $body$;

CREATE OR REPLACE FUNCTION quimbel.pupil_entries(wanted_pupil text)
    RETURNS TABLE (class_name text, pupil text, display_name text, id uuid, saved_at timestamptz,
                   right_1 integer, right_2 integer, right_3 integer, right_4 integer,
                   wrong_1 integer, wrong_2 integer, wrong_3 integer, wrong_4 integer,
                   total integer, percentage double precision, grade text, received_at timestamptz)
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
        SELECT v.* FROM quimbel.taught_entries(SESSION_USER) AS v WHERE v.pupil = wanted_pupil
        ORDER BY v.saved_at, v.id
    $body$;

RESET ROLE;
