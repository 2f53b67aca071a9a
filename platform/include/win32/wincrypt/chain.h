// Building and validating certificate chains.
#pragma once

#include <wincrypt/certificate.h>

struct CERT_CHAIN_CONTEXT;
using PCCERT_CHAIN_CONTEXT = const CERT_CHAIN_CONTEXT*;

extern "C" {
void CertFreeCertificateChain(PCCERT_CHAIN_CONTEXT chain);
}
