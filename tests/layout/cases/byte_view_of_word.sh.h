/* A byte member of a byte view stays one byte: L is the second byte. */
struct st_pf {
    union {
        unsigned short WORD;
        struct {
            unsigned char wk;
            unsigned char L;
        } BYTE;
        struct {
            unsigned char   :8;
            unsigned char B7:1;
            unsigned char B6:1;
            unsigned char B5:1;
            unsigned char B4:1;
            unsigned char B3:1;
            unsigned char B2:1;
            unsigned char B1:1;
            unsigned char B0:1;
        } BIT;
    } DRL;
    unsigned char NEXT;
};
#define PF (*(volatile struct st_pf *)0xFFFFD382)
