/* Plain registers of each width, bit fields in 8-, 16- and 32-bit units. */
struct st_p {
    union {
        unsigned char BYTE;
        struct {
            unsigned char TIE:1;
            unsigned char RIE:1;
            unsigned char CKE:2;
            unsigned char    :4;
        } BIT;
    } SCR;
    unsigned char BRR;
    /* MR falls at offset 2, straight after SCR and BRR, so it needs no padding, and its 3+9+4
       field bits fill the 16-bit unit exactly. */
    union {
        unsigned short WORD;
        struct {
            unsigned short MD :3;
            unsigned short    :9;
            unsigned short CKS:4;
        } BIT;
    } MR;
    unsigned long CNT;
    union {
        unsigned long LONG;
        struct {
            unsigned long EN  :1;
            unsigned long     :30;
            unsigned long DONE:1;
        } BIT;
    } ST;
    /* wk takes offsets 12 to 14, so DR starts at 15, since byte arrays need no alignment. */
    unsigned char wk[3];
    unsigned char DR[4];
};
#define P0 (*(volatile struct st_p *)0xFFFF8000)
#define P1 (*(volatile struct st_p *)0xFFFF8040)
