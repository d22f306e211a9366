-- SPDX-FileCopyrightText: 2026 Quimbel 8 contributors
-- SPDX-License-Identifier: GPL-3.0-or-later

-- The first school-server schema: the roles, the class lists and the pupils' entries.
-- Runs in the migration's transaction as an administrator who may create roles.

-- Roles belong to the whole cluster, so another database of the school may have made them,
-- even at this moment: the advisory lock of the migration holds only within one database.
DO $roles$
DECLARE
    role_name text;
BEGIN
    FOREACH role_name IN ARRAY ARRAY['quimbel_owner', 'quimbel_pupil', 'quimbel_teacher'] LOOP
        IF NOT EXISTS (SELECT FROM pg_catalog.pg_roles WHERE rolname = role_name) THEN
            BEGIN
                EXECUTE pg_catalog.format('CREATE ROLE %I NOLOGIN', role_name);
            EXCEPTION WHEN duplicate_object OR unique_violation THEN
                NULL;
            END;
        END IF;
    END LOOP;
END
$roles$;

-- Only the trainer's roles may connect, and none of them may make temporary tables.
DO $database$
BEGIN
    EXECUTE pg_catalog.format('REVOKE ALL ON DATABASE %I FROM PUBLIC', pg_catalog.current_database());
    EXECUTE pg_catalog.format('GRANT CONNECT ON DATABASE %I TO quimbel_pupil, quimbel_teacher',
                              pg_catalog.current_database());
END
$database$;

CREATE SCHEMA quimbel AUTHORIZATION quimbel_owner;
REVOKE ALL ON SCHEMA quimbel FROM PUBLIC;
GRANT USAGE ON SCHEMA quimbel TO quimbel_pupil, quimbel_teacher;

-- Everything below belongs to a role that cannot log in and is itself held by row security.
SET LOCAL ROLE quimbel_owner;
ALTER DEFAULT PRIVILEGES FOR ROLE quimbel_owner REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

CREATE TABLE quimbel.schema_version (
    version integer PRIMARY KEY,
    applied_at timestamptz NOT NULL DEFAULT pg_catalog.now()
);

CREATE TABLE quimbel.classes (
    name text PRIMARY KEY CHECK (name <> '' AND pg_catalog.length(name) <= 64)
);

CREATE TABLE quimbel.pupils (
    login text PRIMARY KEY,
    class_name text NOT NULL REFERENCES quimbel.classes (name) ON UPDATE CASCADE,
    display_name text NOT NULL CHECK (display_name <> '' AND pg_catalog.length(display_name) <= 200)
);
CREATE INDEX pupils_class_name ON quimbel.pupils (class_name);

CREATE TABLE quimbel.teachers (
    login text PRIMARY KEY,
    display_name text NOT NULL CHECK (display_name <> '' AND pg_catalog.length(display_name) <= 200)
);

CREATE TABLE quimbel.teacher_classes (
    teacher text NOT NULL REFERENCES quimbel.teachers (login) ON UPDATE CASCADE ON DELETE CASCADE,
    class_name text NOT NULL REFERENCES quimbel.classes (name) ON UPDATE CASCADE,
    PRIMARY KEY (teacher, class_name)
);

-- One graded result as the trainer recorded it; the id is made by the trainer, so a result sent
-- twice is kept once. Rows 1 to 4 are the score table's exercise kinds.
CREATE TABLE quimbel.entries (
    id uuid PRIMARY KEY,
    pupil text NOT NULL DEFAULT SESSION_USER REFERENCES quimbel.pupils (login) ON UPDATE CASCADE,
    saved_at timestamptz NOT NULL,
    right_1 integer NOT NULL CHECK (right_1 >= 0),
    right_2 integer NOT NULL CHECK (right_2 >= 0),
    right_3 integer NOT NULL CHECK (right_3 >= 0),
    right_4 integer NOT NULL CHECK (right_4 >= 0),
    wrong_1 integer NOT NULL CHECK (wrong_1 >= 0),
    wrong_2 integer NOT NULL CHECK (wrong_2 >= 0),
    wrong_3 integer NOT NULL CHECK (wrong_3 >= 0),
    wrong_4 integer NOT NULL CHECK (wrong_4 >= 0),
    total integer NOT NULL CHECK (total >= 0),
    -- NaN sorts above every number in PostgreSQL, so the upper bound keeps it out as well.
    percentage double precision NOT NULL CHECK (percentage >= 0 AND percentage <= 100),
    -- Empty when the scoreboard was saved before a grade was given.
    grade text NOT NULL CHECK (grade IN ('', 'ungenügend', 'mangelhaft-', 'mangelhaft', 'mangelhaft+',
        'ausreichend-', 'ausreichend', 'ausreichend+', 'befriedigend-', 'befriedigend', 'befriedigend+',
        'gut-', 'gut', 'gut+', 'sehr gut-', 'sehr gut')),
    received_at timestamptz NOT NULL DEFAULT pg_catalog.now()
);
-- The teacher's view reads a pupil's entries in time order.
CREATE INDEX entries_pupil_saved_at ON quimbel.entries (pupil, saved_at);

-- The pupils a teacher teaches, for the teacher's row policies. Running as the owner, it reads the
-- class lists past their own policies, so the policies do not call each other.
CREATE FUNCTION quimbel.taught_pupils() RETURNS SETOF text
    LANGUAGE sql STABLE SECURITY DEFINER
    SET search_path = pg_catalog, pg_temp
    AS $body$
        SELECT p.login
        FROM quimbel.pupils AS p
        JOIN quimbel.teacher_classes AS t ON t.class_name = p.class_name
        WHERE t.teacher = SESSION_USER
    $body$;
REVOKE EXECUTE ON FUNCTION quimbel.taught_pupils() FROM PUBLIC;
GRANT EXECUTE ON FUNCTION quimbel.taught_pupils() TO quimbel_teacher;

-- Row security holds the owner too; the owner only reads the class lists, for the function above.
-- Teachers' names are not pupils' data, but nobody needs to read a colleague's row either.
ALTER TABLE quimbel.pupils ENABLE ROW LEVEL SECURITY;
ALTER TABLE quimbel.pupils FORCE ROW LEVEL SECURITY;
ALTER TABLE quimbel.teachers ENABLE ROW LEVEL SECURITY;
ALTER TABLE quimbel.teachers FORCE ROW LEVEL SECURITY;
ALTER TABLE quimbel.teacher_classes ENABLE ROW LEVEL SECURITY;
ALTER TABLE quimbel.teacher_classes FORCE ROW LEVEL SECURITY;
ALTER TABLE quimbel.entries ENABLE ROW LEVEL SECURITY;
ALTER TABLE quimbel.entries FORCE ROW LEVEL SECURITY;

CREATE POLICY owner_reads ON quimbel.pupils FOR SELECT TO quimbel_owner USING (true);
CREATE POLICY pupil_reads_self ON quimbel.pupils FOR SELECT TO quimbel_pupil
    USING (login = SESSION_USER);
CREATE POLICY teacher_reads_class ON quimbel.pupils FOR SELECT TO quimbel_teacher
    USING (login IN (SELECT quimbel.taught_pupils()));

CREATE POLICY teacher_reads_self ON quimbel.teachers FOR SELECT TO quimbel_teacher
    USING (login = SESSION_USER);

CREATE POLICY owner_reads ON quimbel.teacher_classes FOR SELECT TO quimbel_owner USING (true);
CREATE POLICY teacher_reads_own ON quimbel.teacher_classes FOR SELECT TO quimbel_teacher
    USING (teacher = SESSION_USER);

CREATE POLICY pupil_inserts_own ON quimbel.entries FOR INSERT TO quimbel_pupil
    WITH CHECK (pupil = SESSION_USER);
CREATE POLICY pupil_reads_own ON quimbel.entries FOR SELECT TO quimbel_pupil
    USING (pupil = SESSION_USER);
CREATE POLICY teacher_reads_class ON quimbel.entries FOR SELECT TO quimbel_teacher
    USING (pupil IN (SELECT quimbel.taught_pupils()));

-- The teacher's window reads entries with the pupil's name and class; as a security_invoker view
-- it shows exactly the rows the reader's own policies allow.
CREATE VIEW quimbel.class_entries WITH (security_invoker = true) AS
    SELECT p.class_name, e.pupil, p.display_name, e.id, e.saved_at,
           e.right_1, e.right_2, e.right_3, e.right_4, e.wrong_1, e.wrong_2, e.wrong_3, e.wrong_4,
           e.total, e.percentage, e.grade, e.received_at
    FROM quimbel.entries AS e
    JOIN quimbel.pupils AS p ON p.login = e.pupil;

-- A pupil names no pupil and no arrival time: both come from the server.
GRANT SELECT ON quimbel.classes TO quimbel_teacher;
GRANT SELECT ON quimbel.pupils TO quimbel_pupil, quimbel_teacher;
GRANT SELECT ON quimbel.teachers, quimbel.teacher_classes TO quimbel_teacher;
GRANT INSERT (id, saved_at, right_1, right_2, right_3, right_4, wrong_1, wrong_2, wrong_3, wrong_4,
              total, percentage, grade)
    ON quimbel.entries TO quimbel_pupil;
GRANT SELECT ON quimbel.entries TO quimbel_pupil, quimbel_teacher;
GRANT SELECT ON quimbel.class_entries TO quimbel_teacher;
GRANT SELECT ON quimbel.schema_version TO quimbel_pupil, quimbel_teacher;

RESET ROLE;
