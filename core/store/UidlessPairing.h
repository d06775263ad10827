#pragma once
// Records without a uid of their own pair with nothing in a merge: their
// load gave them new random ones (a file of an older version keeps none; a
// record's may be zero). Two copies of such a file would each take the
// other's records as new. Before two databases are merged, each such record
// of either side takes the uid of a record of the other side with the same
// content (type, fields and notes) that pairs with nothing by uid, one for
// one in list order, so the same record on both sides stays one.
class CDatabaseObj;

// How many records took the uid of their counterpart.
int PairRecordsWithoutUids(CDatabaseObj& here, CDatabaseObj& there);
