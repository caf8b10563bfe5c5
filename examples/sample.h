/* Example I/O header for iodefconv: a small, made-up SH-family chip with   */
/* a serial port, a port with a 16-bit data register, a timer and a DMA     */
/* channel, laid out the way the maker's headers declare them.              */
struct st_sci {                                         /* struct SCI   */
       union {                                          /* SMR          */
             unsigned char BYTE;                        /*  Byte Access */
             struct {                                   /*  Bit  Access */
                    unsigned char CA  :1;               /*    C/A       */
                    unsigned char CHR :1;               /*    CHR       */
                    unsigned char PE  :1;               /*    PE        */
                    unsigned char OE  :1;               /*    O/E       */
                    unsigned char STOP:1;               /*    STOP      */
                    unsigned char     :1;               /*              */
                    unsigned char CKS :2;               /*    CKS       */
                    }       BIT;                        /*              */
             }          SMR;                            /*              */
       unsigned char    BRR;                            /* BRR          */
       union {                                          /* SCR          */
             unsigned char BYTE;                        /*  Byte Access */
             struct {                                   /*  Bit  Access */
                    unsigned char TIE :1;               /*    TIE       */
                    unsigned char RIE :1;               /*    RIE       */
                    unsigned char TE  :1;               /*    TE        */
                    unsigned char RE  :1;               /*    RE        */
                    unsigned char     :4;               /*              */
                    }       BIT;                        /*              */
             }          SCR;                            /*              */
       unsigned char    TDR;                            /* TDR          */
};                                                      /*              */
struct st_pa {                                          /* struct PA    */
       union {                                          /* PADR         */
             unsigned short WORD;                       /*  Word Access */
             struct {                                   /*  Byte Access */
                    unsigned char H;                    /*    High      */
                    unsigned char L;                    /*    Low       */
                    }       BYTE;                       /*              */
             struct {                                   /*  Bit  Access */
                    unsigned char B15:1;                /*    PA15      */
                    unsigned char B14:1;                /*    PA14      */
                    unsigned char B13:1;                /*    PA13      */
                    unsigned char B12:1;                /*    PA12      */
                    unsigned char B11:1;                /*    PA11      */
                    unsigned char B10:1;                /*    PA10      */
                    unsigned char B9 :1;                /*    PA9       */
                    unsigned char B8 :1;                /*    PA8       */
                    unsigned char B7 :1;                /*    PA7       */
                    unsigned char B6 :1;                /*    PA6       */
                    unsigned char B5 :1;                /*    PA5       */
                    unsigned char B4 :1;                /*    PA4       */
                    unsigned char B3 :1;                /*    PA3       */
                    unsigned char B2 :1;                /*    PA2       */
                    unsigned char B1 :1;                /*    PA1       */
                    unsigned char B0 :1;                /*    PA0       */
                    }       BIT;                        /*              */
             }          PADR;                           /*              */
       unsigned char    wk0[2];                         /*              */
       unsigned short   PAIOR;                          /* PAIOR        */
};                                                      /*              */
struct st_tmr {                                         /* struct TMR   */
       unsigned short   TCNT;                           /* TCNT         */
       unsigned short   TCOR[3];                        /* TCOR0-2      */
       unsigned long    TSTR;                           /* TSTR         */
};                                                      /*              */
union un_dmcr {                                         /* DMCR         */
      unsigned char BYTE;                               /*  Byte Access */
      struct {                                          /*  Bit  Access */
             unsigned char DME :1;                      /*    DME       */
             unsigned char     :5;                      /*              */
             unsigned char NMIF:1;                      /*    NMIF      */
             unsigned char AE  :1;                      /*    AE        */
             }      BIT;                                /*              */
};                                                      /*              */
#define SCI0  (*(volatile struct st_sci  *)0xFFFF81A0) /* SCI0 Address */
#define SCI1  (*(volatile struct st_sci  *)0xFFFF81B0) /* SCI1 Address */
#define PA    (*(volatile struct st_pa   *)0xFFFF8380) /* PA   Address */
#define TMR   (*(volatile struct st_tmr  *)(0xFFFF8600+0x10)) /* TMR */
#define DMCR  (*(volatile union  un_dmcr *)0xFFFF86B0) /* DMCR Address */
#define PBDR  (*(volatile unsigned short *)0xFFFF8390) /* single register: no lines */
