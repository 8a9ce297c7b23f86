#pragma once
// libqrencode, loaded when the catalogue page's QR code is first drawn rather than at
// start-up, so that neither the full-screen program nor any other command loads it. Only
// QrCode.cpp calls it.

#include <qrencode.h>

// The calls the QR code is made with, each as the library has it.
struct QrEncodeLibrary {
    decltype(&::QRcode_encodeString8bit) EncodeString8bit;
    decltype(&::QRcode_free) Free;
};

// The library with every call found, loaded on the first call; null when it cannot be
// (not installed, or without one of the calls).
const QrEncodeLibrary* LoadQrEncodeLibrary();
