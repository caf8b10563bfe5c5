/* Members named H, L, A, B outside a union view keep their width. */
struct st_h {
    unsigned short H;
    unsigned short L;
    unsigned long  A;
    unsigned char  B;
};
#define HE (*(volatile struct st_h *)0xFFFFE400)
