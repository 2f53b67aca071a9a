// The part of CryptoAPI that the module and its companion libraries use.
#pragma once

#include <dpapi.h>
#include <ncrypt.h>
#include <wincrypt/certificate.h>
#include <wincrypt/chain.h>
#include <wincrypt/codec.h>
#include <wincrypt/extension.h>
#include <wincrypt/message.h>
#include <wincrypt/name.h>
#include <wincrypt/oid.h>
#include <wincrypt/provider.h>
#include <wincrypt/request.h>
#include <wincrypt/store.h>
#include <wincrypt/types.h>
