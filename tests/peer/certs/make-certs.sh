#!/bin/sh
# Regenerates the loopback peer's test certificates (20 years). Run once in this folder;
# the results are committed so every test run sees the same files.
set -e
days=7300

# Test CA
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days $days \
  -keyout ca.key -out ca.pem -subj "/O=Tarnex Test/CN=Tarnex Test CA" \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign"

# sign NAME SAN: a leaf certificate for NAME signed by the test CA
sign() {
  openssl req -newkey rsa:2048 -nodes -sha256 -keyout "$1.key" -out "$1.csr" \
    -subj "/O=Tarnex Test/CN=$2"
  printf 'basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\nsubjectAltName=%s\n' "$3" > "$1.ext"
  openssl x509 -req -in "$1.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -sha256 \
    -days $days -extfile "$1.ext" -out "$1.pem"
  rm -f "$1.csr" "$1.ext"
}

# Server certificate for the loopback address
sign server localhost "IP:127.0.0.1,DNS:localhost"
# Signed by the test CA, but for another host name
sign wronghost wrong.host.invalid "DNS:wrong.host.invalid"
rm -f ca.srl

# Self-signed, right host name, not issued by the test CA
openssl req -x509 -newkey rsa:2048 -nodes -sha256 -days $days \
  -keyout untrusted.key -out untrusted.pem -subj "/O=Tarnex Untrusted/CN=localhost" \
  -addext "subjectAltName=IP:127.0.0.1,DNS:localhost" -addext "basicConstraints=CA:FALSE"
