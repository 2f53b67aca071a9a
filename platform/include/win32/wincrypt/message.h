// CMS messages.
#pragma once

#include <wincrypt/store.h>

extern "C" {
BOOL CryptMsgClose(HCRYPTMSG message);
}
