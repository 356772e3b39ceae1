#!/usr/bin/env bash
# Makes the certificates of the tests' https server: a certificate authority that only the
# tests trust, and a server certificate for localhost and 127.0.0.1 signed by it. Valid from
# 2000 for well over a century, so the committed files work under any plausible clock. Not
# used by the program.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/index.txt"
cat > "$work/ca.cnf" <<CNF
[ca]
default_ca = test
[test]
database = $work/index.txt
new_certs_dir = $work
serial = $work/serial
default_md = sha256
policy = any
unique_subject = no
[any]
commonName = supplied
[authority]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:localhost,IP:127.0.0.1
authorityKeyIdentifier = keyid
CNF
echo 01 > "$work/serial"
sign() { # csr, signing key, extensions, output, [-selfsign]
  openssl ca -batch -config "$work/ca.cnf" -in "$1" -keyfile "$2" -extensions "$3" -out "$4" -notext \
    -startdate 20000101000000Z -enddate 21991231235959Z "${@:5}"
}
openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=Glimmerix test authority" \
  -keyout "$work/ca.key" -out "$work/ca.csr"
sign "$work/ca.csr" "$work/ca.key" authority test-ca.pem -selfsign
openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=localhost" \
  -keyout server.key -out "$work/server.csr"
sign "$work/server.csr" "$work/ca.key" server server.pem -cert test-ca.pem
