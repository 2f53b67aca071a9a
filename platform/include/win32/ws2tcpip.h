// Network addresses as text: inet_ntop is the system's own.
#pragma once

#include <arpa/inet.h>
#include <winsock2.h>
