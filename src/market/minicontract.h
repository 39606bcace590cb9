#ifndef MINICONTRACT_H
#define MINICONTRACT_H

class TnSymbolList;

// The mini contract a full-size future of the catalogue trades with: the one future of the
// same exchange whose root is "M" and the full-size root (MES for ES, MNQ for NQ). 0 when
// the instrument is no such future or the catalogue has none, or more than one, of them.
int miniContractOf(const TnSymbolList &list, int baseId);

#endif // MINICONTRACT_H
