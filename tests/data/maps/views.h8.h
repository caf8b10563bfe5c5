/* Views for the register maps (H8): a union with a read view and a write
   view of the same bytes, bit fields outside any register, names that are
   no SVD identifiers, and two blocks whose names map to the same one. */
union un_wdt {
    struct {
        unsigned char TCSR;
        unsigned char TCNT;
    } READ;
    struct {
        unsigned short TCSR;
        unsigned short TCNT;
    } WRITE;
};
struct st_loose {
    unsigned char EN  :1;
    unsigned char MODE:3;
    unsigned char     :4;
    unsigned char DR;
};
struct st_odd {
    unsigned char $A;
    union {
        unsigned char BYTE;
        struct {
            unsigned char $F:1;
            unsigned char F$:1;
            unsigned char   :6;
        } BIT;
    } $B;
};
#define WDT   (*(volatile union un_wdt *)0xFFA8)
#define LOOSE (*(volatile struct st_loose *)0xFFB0)
#define $ODD  (*(volatile struct st_odd *)0xFFC0)
#define _ODD  (*(volatile struct st_odd *)0xFFD0)
