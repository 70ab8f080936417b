/* A resource-manager library with every entry but SCardControl. */
long SCardConnect(void) { return 0; }
/* Only the names matter here: the test that loads this library expects the binding to refuse it,
   so these functions need neither real parameters nor behaviour. */
long SCardReconnect(void) { return 0; }
long SCardDisconnect(void) { return 0; }
long SCardGetStatusChange(void) { return 0; }
long SCardEstablishContext(void) { return 0; }
long SCardReleaseContext(void) { return 0; }
long SCardStatus(void) { return 0; }
long SCardTransmit(void) { return 0; }
long SCardListReaders(void) { return 0; }
unsigned long g_rgSCardT0Pci[2] = {1, 16};
unsigned long g_rgSCardT1Pci[2] = {2, 16};
unsigned long g_rgSCardRawPci[2] = {4, 16};
