#!/usr/bin/env bash
# Makes the updater tests' key material with openssl, at test time, in the given folder:
#   signing.pem / signing.pub.b64   the release-signing key pair (RSA-3072) of the test build
#   short.pem / short.pub.b64       an RSA-2048 key, too short to be trusted
#   ca.pem / ca.der                 the test CA that test prefixes trust
#   server.pem / server.key         localhost, 127.0.0.1 and 127.0.0.2, issued by the test CA
#   stranger.pem / stranger.key     127.0.0.3, issued by a CA nobody trusts
#   manifest.txt with manifest.sig (PKCS#1 v1.5), manifest.pss.sig (PSS) and manifest.short.sig
# Nothing here is ever committed; every run makes it afresh.
set -euo pipefail
out=$1
rm -rf "$out"
mkdir -p "$out"
cd "$out"

public_b64() { openssl pkey -in "$1" -pubout -outform DER | base64 -w0; }

openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:3072 -out signing.pem 2>/dev/null
public_b64 signing.pem >signing.pub.b64
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:2048 -out short.pem 2>/dev/null
public_b64 short.pem >short.pub.b64

printf 'com.orvelwallpaper.windows/stable/x64/v1\nv0.1.7\n4096\n%s\n' "$(printf 'patch' | sha256sum | cut -d' ' -f1)" \
  >manifest.txt
openssl dgst -sha256 -sign signing.pem -out manifest.sig manifest.txt
openssl dgst -sha256 -sign signing.pem -sigopt rsa_padding_mode:pss -out manifest.pss.sig manifest.txt
openssl dgst -sha256 -sign short.pem -out manifest.short.sig manifest.txt

cat >ca.cnf <<'CNF'
[req]
distinguished_name = dn
[dn]
[ca]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
CNF
# A CA and a server certificate it issues: make_server NAME CA_NAME SUBJECT_ALT_NAMES
make_server() {
  local name=$1 ca=$2 names=$3
  if [ ! -f "$ca.pem" ]; then
    openssl req -x509 -new -newkey rsa:2048 -nodes -keyout "$ca.key" -out "$ca.pem" -days 7 -config ca.cnf \
      -extensions ca -subj "/CN=Orvel $ca" 2>/dev/null
  fi
  openssl req -new -newkey rsa:2048 -nodes -keyout "$name.key" -out "$name.csr" -subj "/CN=$name" 2>/dev/null
  printf 'basicConstraints = CA:FALSE\nkeyUsage = critical, digitalSignature, keyEncipherment\n%s\n%s\n' \
    'extendedKeyUsage = serverAuth' "subjectAltName = $names" >"$name.ext"
  openssl x509 -req -in "$name.csr" -CA "$ca.pem" -CAkey "$ca.key" -CAcreateserial -out "$name.pem" -days 7 \
    -extfile "$name.ext" 2>/dev/null
}
make_server server ca "DNS:localhost, DNS:127.0.0.1, IP:127.0.0.1, DNS:127.0.0.2, IP:127.0.0.2, IP:::1"
make_server stranger stranger-ca "DNS:127.0.0.3, IP:127.0.0.3"
openssl x509 -in ca.pem -outform DER -out ca.der
