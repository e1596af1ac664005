#!/bin/sh
# Builds scratch databases from the schema scripts (and the base rows) with
# Firebird's isql in embedded mode and fails on the first error.
# Usage: demo/schema/check.sh [scratch-dir]
set -eu
here=$(cd "$(dirname "$0")" && pwd)
demo=$(dirname "$here")
isql=${ISQL:-isql-fb}
work=${1:-$(mktemp -d /tmp/aplicmt-schema.XXXXXX)}
mkdir -p "$work"

# build NAME SCHEMA_DIR SEED_FILE: one database, every script of the folder in
# name order, then the seed; isql stops at the first error (BAIL).
build() {
  db="$work/$1.fdb"
  rm -f "$db"
  {
    echo "SET BAIL ON;"
    echo "SET NAMES UTF8;"
    echo "CREATE DATABASE '$db' USER 'SYSDBA' PASSWORD 'masterkey' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1252;"
    for f in "$2"/*.sql; do echo "INPUT '$f';"; done
    echo "COMMIT;"
    echo "INPUT '$3';"
    echo "COMMIT;"
  } > "$work/$1.sql"
  if ! "$isql" -q -b -i "$work/$1.sql" > "$work/$1.log" 2>&1 || grep -q 'Statement failed\|SQLSTATE' "$work/$1.log"; then
    cat "$work/$1.log" >&2
    echo "FAILED: $1 (scripts in $2, log $work/$1.log)" >&2
    exit 1
  fi
  echo "ok: $db"
}

build norva "$here" "$demo/seed/norva.sql"
build tce_pcasp "$demo/schema_pcasp" "$demo/seed/tce_pcasp.sql"
